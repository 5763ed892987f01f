/*
 * Runs one parsed statement on the session's SQLite connection and reads its rows. The constructor
 * prepares the plain translation; execute picks a form suited to the bound values, binds it and
 * runs changes at once, while a query does its work only in next. Rows then come from a kept
 * result, from branches merged side by side, or from stepping the form here, and cell hides which.
 * A query read to its end may be stored for the next run. The prepared forms belong to the
 * statement, which stays registered with the session until it is destroyed.
 */
#include "embedded_db/server/Statement.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "embedded_db/server/Accounts.h"
#include "embedded_db/server/BranchRun.h"
#include "embedded_db/sql/NumberSql.h"
#include "embedded_db/sql/Resolve.h"
#include "embedded_db/values/DateText.h"
#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/functions/FunctionTable.h"
#include "embedded_db/cache/ResultCache.h"
#include "embedded_db/server/Session.h"
#include "embedded_db/sql/Translator.h"

namespace embedded {
namespace {

// Prepared forms kept per statement (one per pattern of null/zero parameters).
constexpr size_t kMaxForms = 16;

// Sorts a value into the class that selects the folded text, so two values of one class share a
// prepared form. Text is judged by its content: "" is Null, " 0.0 " is Zero, "12" is NonZero, and
// "abc", which is no number, is only NonNull. An empty text must be Null here because bindValues
// binds it as null.
ParamClass classify(const platform::Value& v) {
  switch (v.kind()) {
    case platform::ValueKind::Null: return ParamClass::Null;
    case platform::ValueKind::Integer:
    case platform::ValueKind::Float: return v.toFloat() == 0.0 ? ParamClass::Zero : ParamClass::NonZero;
    case platform::ValueKind::Text: {
      const QString t = v.toText();
      if (t.isEmpty()) return ParamClass::Null;
      bool ok = false;
      double d = t.trimmed().toDouble(&ok);
      if (!ok) return ParamClass::NonNull;
      return d == 0.0 ? ParamClass::Zero : ParamClass::NonZero;
    }
    case platform::ValueKind::DateTime:
    case platform::ValueKind::Bytes: return ParamClass::NonNull;
  }
  return ParamClass::Unknown;
}

// The length goes in front of the bytes so that neighbouring values cannot run together: "ab" then
// "c" and "a" then "bc" give different keys.
void appendBytes(std::string& key, const void* data, std::size_t size) {
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key.append(static_cast<const char*>(data), size);
}

// "kalmo_ven__produto.descricao" (SQLite's names in a constraint message)
// as the server names it: "KALMO_VEN"."PRODUTO"."DESCRICAO".
QString oracleObjectName(const QString& sqliteName) {
  QStringList parts;
  for (const QString& p : sqliteName.split('.')) {
    for (const QString& q : p.split("__")) parts << '"' + q.toUpper() + '"';
  }
  return parts.join('.');
}

// A failure of SQLite in the server's words; SQLite's own message text is
// never shown (it names the translated statement's aliases and tables). A
// function's error comes back as the server's message it set.
platform::DatabaseError sqliteError(sqlite3* db, int rc) {
  // The text belongs to the connection's last error, so it is copied before anything else is
  // called on that connection.
  const QString m = QString::fromUtf8(sqlite3_errmsg(db));
  if (m.startsWith("ORA-")) return serverErrorFromText(m);
  // SQLite's own bounds on the size of a statement.
  if (m.contains("parser stack overflow") || m.contains("Expression tree is too large"))
    return serverError(msg::kStatementTooDeeplyNested);
  // Has to be tested before the general "too many " below, which would match this message as well.
  if (m.contains("too many arguments on function")) return serverError(msg::kTooManyArgumentsFunction);
  if (m.startsWith("too many ") || m.contains("too big") || m.contains("string or blob too big"))
    return serverError(msg::kStatementTooLarge);
  // A window function's argument out of its range (NTILE(0)).
  if (m.startsWith("argument of ") && m.endsWith(" must be a positive integer"))
    return serverError(msg::kArgumentMustBePositive, m.section(' ', 2, 2).toUpper());
  // From "NOT NULL constraint failed: kalmo_ven__produto.descricao" this takes what follows the
  // colon. A key over several columns lists them with commas, and only the first is named. Without
  // ": " in the message the object stays empty.
  const QString object = m.contains(": ") ? oracleObjectName(m.section(": ", 1).section(',', 0, 0).trimmed()) : QString();
  // The low byte is the primary code: 1299, SQLITE_CONSTRAINT_NOTNULL, gives 19,
  // SQLITE_CONSTRAINT. The comparisons inside that case use the whole rc, so they tell the
  // constraints apart only when rc is an extended code.
  switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_NOTNULL) return serverError(msg::kCannotInsertNull, object);
      if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) return serverError(msg::kUniqueConstraintViolated, object);
      return serverError(msg::kCheckConstraintViolated);
    case SQLITE_READONLY: return serverError(msg::kReadOnlyAccess);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return serverError(msg::kDatabaseFileDamaged);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return serverError(msg::kResourceBusyLockedBySession);
    case SQLITE_AUTH: return serverError(msg::kInsufficientPrivileges);
    case SQLITE_FULL: return serverError(msg::kDiskFull);
    case SQLITE_IOERR: return serverError(msg::kIoError);
    case SQLITE_TOOBIG: return serverError(msg::kConcatenationTooLong);
    case SQLITE_NOMEM: return serverError(msg::kOutOfMemory);
    case SQLITE_INTERRUPT: return serverError(msg::kUserRequestedCancel);
    default: return serverError(msg::kInternalErrorEmbedded, rc);
  }
}

}  // namespace

// Takes the column names and types from the parsed statement, so they are known before any row is
// read. values_ and bound_ run parallel to parameterNames: index i is the same parameter in all
// three. Role changes, commit and rollback get no SQLite text, and therefore no form.
Statement::Statement(std::shared_ptr<Session> session, StatementAst ast)
    : session_(std::move(session)), ast_(std::move(ast)) {
  for (const OutColumn& c : resultColumns(ast_)) columns_.push_back({c.name, c.type});
  values_.resize(ast_.parameterNames.size());
  bound_.assign(ast_.parameterNames.size(), false);
  session_->statements.insert(this);
  try {
    const bool written = ast_.kind == StatementKind::Select || ast_.kind == StatementKind::Insert ||
                         ast_.kind == StatementKind::Update || ast_.kind == StatementKind::Delete ||
                         ast_.kind == StatementKind::Block;
    // The unfolded form is prepared now, so that a statement SQLite refuses
    // fails when it is prepared (a block without arguments has none).
    if (written) unfoldedSql_ = sqliteText(ast_);
    if (!unfoldedSql_.isEmpty()) {
      // A change to a read-only file is refused when it is prepared. A block passes, as its calls
      // set only session state.
      if (ast_.kind != StatementKind::Select && session_->readOnly && ast_.kind != StatementKind::Block)
        throw serverError(msg::kReadOnlyFile, session_->path);
      current_ = formFor(unfoldedSql_).st;
    }
  } catch (...) {
    // No destructor runs for a refused statement: leave the session as it
    // was, or closing it would finalize a statement that no longer exists.
    finalizeAll();
    session_->statements.erase(this);
    throw;
  }
}

Statement::~Statement() {
  finalizeAll();
  if (session_) session_->statements.erase(this);
}

// Releases everything that hangs on the connection and leaves the statement without a run, so it
// may be called again. The branch run goes first because it steps the statements in branchForms_,
// which are finalized next. current_ only points into forms_ and must not outlive them.
void Statement::finalizeAll() {
  branches_.reset();
  for (auto& [sql, statements] : branchForms_)
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  branchForms_.clear();
  for (auto& [sql, form] : forms_) sqlite3_finalize(form.st);
  forms_.clear();
  served_.reset();
  kept_.reset();
  recorder_.reset();
  current_ = nullptr;
  hasRow_ = false;
  done_ = true;
}

// The session outlives its connection, since statements share it; a null db is the sign that it
// was closed.
void Statement::requireOpen() const {
  if (!session_->db) throw serverError(msg::kNotConnected);
}

// Reads the error of the session's own connection. A failure on a helper connection has to go
// through sqliteError with that connection instead, as nextBranchRow does.
void Statement::raise(int rc) const { throw sqliteError(session_->db, rc); }

// Finds the prepared form for a text or prepares it, and settles whether its results may be cached
// and its branches run apart. At the limit of 16 forms all but the unfolded one are finalized, so
// the map then holds two after the new one is added. The returned reference, and any statement
// taken from it, lasts only until a later call evicts it.
const Statement::Form& Statement::formFor(const QString& sql) {
  auto it = forms_.find(sql);
  if (it != forms_.end()) return it->second;
  if (forms_.size() >= kMaxForms) {
    // Keep the unfolded form; drop the others.
    for (auto f = forms_.begin(); f != forms_.end();) {
      if (f->first == unfoldedSql_) { ++f; continue; }
      // Without this, execute would reset a statement that has just been finalized.
      if (f->second.st == current_) current_ = nullptr;
      sqlite3_finalize(f->second.st);
      f = forms_.erase(f);
    }
  }
  const QByteArray utf8 = sql.toUtf8();
  Form form;
  std::vector<std::string> functions;
  // The authorizer fills this list during the prepare call only. The pointer is cleared before rc
  // is looked at, because it refers to a local vector that a throw would leave dangling.
  session_->functionsSeen = &functions;
  int rc = sqlite3_prepare_v3(session_->db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &form.st, nullptr);
  session_->functionsSeen = nullptr;
  if (rc != SQLITE_OK) raise(rc);
  // Only a query starts out cacheable, and one function whose result may not be kept rules it out.
  // Branching further needs an arrival key, and functions that answer the same on every
  // connection.
  form.cacheable = ast_.kind == StatementKind::Select;
  form.branchable = form.cacheable && ast_.query && ast_.query->arrivalKey;
  for (const std::string& f : functions) {
    form.cacheable = form.cacheable && resultMayBeKept(f);
    form.branchable = form.branchable && sameOnEveryConnection(f);
  }
  return forms_.emplace(sql, form).first->second;
}

// Only stores the value; SQLite receives it at the next execute, so rebinding during a read does
// not disturb the rows. Names match without regard to case.
void Statement::bind(const QString& name, const platform::Value& value) {
  for (int i = 0; i < ast_.parameterNames.size(); ++i) {
    if (ast_.parameterNames[i].compare(name, Qt::CaseInsensitive) == 0) {
      values_[i] = value;
      bound_[i] = true;
      return;
    }
  }
  throw serverError(msg::kBindVariableDoesNotExist, name);
}

// A cleared parameter is unbound, which differs from one bound to null: execute refuses the
// statement until each has been bound again.
void Statement::clearBindings() {
  for (auto& v : values_) v = platform::Value();
  bound_.assign(bound_.size(), false);
}

// Ends the current run but keeps the prepared forms and the bound values, so execute can follow
// directly. Until then next returns false.
void Statement::reset() {
  branches_.reset();
  if (current_) sqlite3_reset(current_);
  served_.reset();
  kept_.reset();
  recorder_.reset();
  hasRow_ = false;
  done_ = true;
}

// Gives the text of the form in use, with its parameter marks rather than the values.
// startBranches also uses it as the key of the branch statements, so each folded form has its own
// set.
QString Statement::sqliteSql() const {
  if (current_) return QString::fromUtf8(sqlite3_sql(current_));
  return unfoldedSql_;
}

// Drops whatever the previous run left, then starts a new one. Changes and blocks finish here; a
// query is only bound, or matched with a kept result, so an error in evaluating its rows appears
// in next.
void Statement::execute() {
  requireOpen();
  hasRow_ = false;
  done_ = true;
  rowsAffected_ = 0;
  stepped_ = false;
  ranBranches_ = false;
  branches_.reset();
  served_.reset();
  kept_.reset();
  recorder_.reset();
  fromCache_ = false;
  // Anything but a query may change what a query answers.
  if (ast_.kind != StatementKind::Select) session_->changed();
  switch (ast_.kind) {
    case StatementKind::SetRole: runSetRole(); return;
    case StatementKind::Commit:
    case StatementKind::Rollback: return;  // every change commits when its statement succeeds
    default: break;
  }
  // Role changes have already returned above and blocks are let through, so both work on a
  // read-only file.
  if (ast_.kind != StatementKind::Select && ast_.kind != StatementKind::Block && session_->readOnly)
    throw serverError(msg::kReadOnlyFile, session_->path);

  for (size_t i = 0; i < bound_.size(); ++i)
    if (!bound_[i]) throw serverError(msg::kNotAllVariablesBound, ast_.parameterNames[i]);

  if (ast_.kind == StatementKind::Block && unfoldedSql_.isEmpty()) {
    runBlock();
    return;
  }
  std::vector<ParamClass> classes;
  if (folding_ && ast_.kind != StatementKind::Block) {
    classes.reserve(values_.size());
    for (const auto& v : values_) classes.push_back(classify(v));
  }
  // The folded text of the last pattern is kept: a statement run again and
  // again with the same kind of values is written once.
  const bool folded = !classes.empty();
  // With two parameters, the values 5 and 0 give NonZero and Zero; a following run with 7 and 0
  // gives the same classes and reuses the text. The classes are stored only after sqliteText has
  // returned, so if it throws, the old text and its classes still belong together.
  if (folded && classes != foldedClasses_) {
    foldedSql_ = sqliteText(ast_, classes);
    foldedClasses_ = std::move(classes);
  }
  const QString& sql = folded ? foldedSql_ : unfoldedSql_;
  const Form& form = formFor(sql);
  sqlite3_stmt* st = form.st;
  formBranchable_ = form.branchable;
  // A form left in the middle of its rows would keep its read transaction open while another one
  // runs.
  if (current_ && current_ != st) sqlite3_reset(current_);
  current_ = st;
  // SQLite refuses to bind to a statement that is still being stepped, so the reset comes before
  // the binding. A reset alone keeps the old bindings, hence the separate clearing.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  const bool caching = form.cacheable && !native_ && session_->cachingResults();
  std::string key;
  if (caching) {
    // What SQLite is given, and how its values become cells.
    const char* text = sqlite3_sql(st);
    // The extra byte is the terminating zero, which marks where the text ends and the binary part
    // of the key begins. Column types belong in the key because cell turns the same stored value
    // into different cells depending on them.
    key.append(text, std::strlen(text) + 1);
    const std::size_t columnCount = columns_.size();
    key.append(reinterpret_cast<const char*>(&columnCount), sizeof columnCount);
    for (const ResultColumn& c : columns_) {
      const int type[] = {c.type.kind, c.type.precision, c.type.scale, c.type.length};
      key.append(reinterpret_cast<const char*>(type), sizeof type);
    }
  }
  bindValues(st, caching ? &key : nullptr);
  if (ast_.kind == StatementKind::Select) {
    done_ = false;
    // Leaving here without a recorder means the query runs normally and its rows are not kept.
    if (!caching) return;
    // The stamp is read before the query starts: a commit landing in
    // between makes the kept rows newer than their stamp, never older.
    const std::optional<ResultStamp> stamp = session_->stamp();
    if (!stamp) return;
    // An entry counts only if it was made under this same stamp. On a hit the form stays bound but
    // is not stepped, which nativeStatement relies on. kept_ still holds the result after next has
    // let go of served_.
    if ((served_ = session_->results.find(key, *stamp))) {
      kept_ = served_;
      servedRow_ = 0;
      fromCache_ = true;
      return;
    }
    recorder_ = std::make_unique<ResultRecorder>(std::move(key), *stamp, static_cast<int>(columns_.size()));
    return;
  }
  if (ast_.kind == StatementKind::Block) {
    runBlock();
    return;
  }
  int rc;
  // Steps until the statement is finished, ignoring rows it may return; the change is complete
  // only at SQLITE_DONE.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(st);
    raise(rc);
  }
  rowsAffected_ = sqlite3_changes64(session_->db);
  sqlite3_reset(st);
}

// Binds the parameters' values to the form; with key, appends each bound
// value's SQLite type and exact bytes to it.
void Statement::bindValues(sqlite3_stmt* st, std::string* key) {
  // Parameters are bound by position: values_[0] goes to SQLite's index 1. A folded text may use
  // fewer parameters than the statement names, so values beyond its highest index are skipped and
  // stay out of the key.
  const int count = sqlite3_bind_parameter_count(st);
  for (int i = 0; i < static_cast<int>(values_.size()) && i < count; ++i) {
    const platform::Value& v = values_[i];
    const int idx = i + 1;
    char type = SQLITE_NULL;
    switch (v.kind()) {
      case platform::ValueKind::Null: sqlite3_bind_null(st, idx); break;
      case platform::ValueKind::Integer: {
        const std::int64_t n = v.toInt();
        sqlite3_bind_int64(st, idx, n);
        type = SQLITE_INTEGER;
        // The appended type comes first, then the length and the bytes. With an eight-byte size_t
        // an integer takes 17 bytes of key, while a null takes just its type byte.
        if (key) appendBytes(*key += type, &n, sizeof n);
        continue;
      }
      case platform::ValueKind::Float: {
        const double d = v.toFloat();
        sqlite3_bind_double(st, idx, d);
        type = SQLITE_FLOAT;
        if (key) appendBytes(*key += type, &d, sizeof d);
        continue;
      }
      case platform::ValueKind::Text: {
        const QByteArray t = v.toText().toUtf8();
        // Empty text is null, as in Oracle, and agrees with the class that classify gave it when
        // the form was chosen.
        if (t.isEmpty()) {
          sqlite3_bind_null(st, idx);
          break;
        }
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because t is gone before the
        // form is stepped.
        sqlite3_bind_text(st, idx, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        type = SQLITE_TEXT;
        if (key) appendBytes(*key += type, t.constData(), static_cast<std::size_t>(t.size()));
        continue;
      }
      case platform::ValueKind::DateTime: {
        // Dates travel as ISO text, the form that cell parses back. The key records what SQLite is
        // given, so a date and a text with the same characters add the same bytes.
        const std::string iso = formatIsoDate(v.toDateTime().days());
        sqlite3_bind_text(st, idx, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        type = SQLITE_TEXT;
        if (key) appendBytes(*key += type, iso.data(), iso.size());
        continue;
      }
      case platform::ValueKind::Bytes: {
        const QByteArray b = v.toBytes();
        sqlite3_bind_blob(st, idx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        type = SQLITE_BLOB;
        if (key) appendBytes(*key += type, b.constData(), static_cast<std::size_t>(b.size()));
        continue;
      }
    }
    if (key) *key += type;  // null
  }
}

// Moves to the next row from whichever source the run has. The first call decides between the
// branches and the compound itself; once stepped_ is set, that choice stands until the next
// execute. After the last row or a failed step done_ is set, and further calls return false.
bool Statement::next() {
  requireOpen();
  if (done_ || !current_) return false;
  if (served_) {
    // servedRow_ counts the rows handed out, so the current row is servedRow_ - 1. With two rows
    // it goes to 1, then 2, and the third call ends the run.
    if (servedRow_ < served_->rows) {
      ++servedRow_;
      hasRow_ = true;
      return true;
    }
    served_.reset();
    hasRow_ = false;
    done_ = true;
    return false;
  }
  if (branches_) return nextBranchRow();
  if (!stepped_ && (branches_ = startBranches())) {
    stepped_ = true;
    ranBranches_ = true;
    branchRowsRead_ = 0;
    return nextBranchRow();
  }
  const bool threaded = !stepped_ && ast_.query && ast_.query->arrivalKey && session_->sortWorkers > 0;
  stepped_ = true;
  // The sorters of the run open in its first step and read the limit then.
  if (threaded) sqlite3_limit(session_->db, SQLITE_LIMIT_WORKER_THREADS, session_->sortWorkers);
  int rc = sqlite3_step(current_);
  // The limit belongs to the whole connection, so it returns to 0 before other statements open
  // their sorters.
  if (threaded) sqlite3_limit(session_->db, SQLITE_LIMIT_WORKER_THREADS, 0);
  if (rc == SQLITE_ROW) {
    hasRow_ = true;
    if (recorder_) keepRow();
    return true;
  }
  hasRow_ = false;
  done_ = true;
  if (rc != SQLITE_DONE) {
    // Rows read before a failure are no complete answer, so the recording is dropped before raise
    // throws.
    recorder_.reset();
    sqlite3_reset(current_);
    raise(rc);
  }
  keepFinishedRun();
  return false;
}

void Statement::keepFinishedRun() {
  if (!recorder_) return;
  // Read to its last row: kept, unless this connection changed something
  // while it was read (its stamp would never match again anyway).
  std::unique_ptr<ResultRecorder> recorder = std::move(recorder_);
  const ResultStamp& stamp = recorder->stamp();
  if (session_->cachingResults() && stamp.epoch == session_->epoch &&
      stamp.totalChanges == sqlite3_total_changes64(session_->db)) {
    // Both the cache and this statement hold the finished result.
    kept_ = recorder->finish();
    session_->results.store(recorder->key(), stamp, kept_);
  }
}

// The merge keys of the current form when its branches may run side by
// side; the run, or null to run the compound here.
std::unique_ptr<BranchRun> Statement::startBranches() {
  // Returning null is no error: next then steps the compound on this connection and the rows are
  // the same. A single term has nothing to run beside it, and a statement whose native handle was
  // given out must be stepped itself.
  const Query* q = ast_.query.get();
  if (!q || !formBranchable_ || q->terms.size() < 2 || native_ || session_->sortWorkers <= 0)
    return nullptr;
  // Nothing else of the connection reading: its rows come from the data as
  // it is now, as the compound's own would.
  for (sqlite3_stmt* p = sqlite3_next_stmt(session_->db, nullptr); p; p = sqlite3_next_stmt(session_->db, p))
    if (p != current_ && sqlite3_stmt_busy(p)) return nullptr;
  // The compound must order by result columns that the writer sorts as
  // they are (not through the keys of wide numbers): the merge compares
  // their values as SQLite does.
  std::vector<MergeKey> keys;
  for (const OrderItem& item : q->orderBy) {
    // Positions count from 1, so position 1 is column 0; zero or less means the item is not a
    // result column, and the merge would have no value to compare.
    if (item.position <= 0 || queryColumnMayBeWide(*q, item.position - 1)) return nullptr;
    keys.push_back({item.position, item.descending, item.nullsFirst()});
  }
  // The branches' statements of this form, prepared once on the helpers.
  std::vector<sqlite3_stmt*>& branches = branchForms_[sqliteSql()];
  const std::vector<ParamClass> none;
  // The branches are folded with the same classes as the current form, so together they answer
  // what the compound would.
  const std::vector<ParamClass>& classes = folding_ ? foldedClasses_ : none;
  const auto text = [&](size_t i) { return sqliteBranchText(ast_, classes, i).toUtf8(); };
  if (!BranchRun::prepare(*session_, q->terms.size(), text, branches)) return nullptr;
  // Each branch gets the same values as the compound. No key is passed, since execute has already
  // built it.
  return BranchRun::start(*session_, branches, [this](sqlite3_stmt* st) { bindValues(st, nullptr); },
                          std::move(keys), session_->sortWorkers);
}

bool Statement::nextBranchRow() {
  if (branches_->next()) {
    ++branchRowsRead_;
    hasRow_ = true;
    if (recorder_) keepRow();
    return true;
  }
  hasRow_ = false;
  done_ = true;
  if (branches_->failedCode()) {
    // The error is built while the run still exists, because the failed connection is reached
    // through it and holds the message.
    const platform::DatabaseError e = sqliteError(branches_->failedConnection(), branches_->failedCode());
    branches_.reset();
    recorder_.reset();
    throw e;
  }
  branches_.reset();
  keepFinishedRun();
  return false;
}

// In a branch run the current row sits in the statement of one of the branches; otherwise it is in
// the form itself.
sqlite3_stmt* Statement::rowStatement() const { return branches_ ? branches_->row() : current_; }

// Records the row through cell, so a served row later reads like the original one. When the
// recorder is full it is dropped, and the query goes on without being kept.
void Statement::keepRow() {
  for (int c = 0; c < static_cast<int>(columns_.size()); ++c) recorder_->add(cell(c));
  recorder_->endRow();
  if (recorder_->full()) recorder_.reset();
}

// Hands out the SQLite statement for direct stepping. native_ is not cleared again, so later runs
// neither use the cache nor split into branches.
sqlite3_stmt* Statement::nativeStatement() {
  native_ = true;
  recorder_.reset();
  kept_.reset();
  fromCache_ = false;
  if ((served_ || branches_) && current_) {
    // The form is bound and not yet stepped: step it past the rows served
    // or merged from the branches.
    const std::size_t read = served_ ? servedRow_ : branchRowsRead_;
    // If three rows were read from the kept result or the branches, the form is stepped three
    // times and stands on the third, the row the caller last saw. Should it run out earlier, the
    // run counts as finished.
    served_.reset();
    branches_.reset();
    for (std::size_t k = 0; k < read; ++k) {
      if (sqlite3_step(current_) != SQLITE_ROW) {
        hasRow_ = false;
        done_ = true;
        break;
      }
    }
  }
  return current_;
}

// Decodes one column of the current row by its declared type first and its stored type second. No
// current row, or a column out of range, gives the same cell as a null. Text and blob cells read
// from SQLite point into its memory and hold only until the statement is stepped, reset or
// finalized, or the column is converted.
Cell Statement::cell(int column) const {
  Cell c;
  if (!hasRow_ || column < 0 || column >= static_cast<int>(columns_.size())) return c;
  if (served_) return served_->at(servedRow_ - 1, column);
  sqlite3_stmt* st = rowStatement();
  const int type = sqlite3_column_type(st, column);
  if (type == SQLITE_NULL) return c;
  const OraType& t = columns_[column].type;
  switch (t.kind) {
    case OraType::Date:
      if (type == SQLITE_TEXT) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const std::string_view text(p, static_cast<size_t>(sqlite3_column_bytes(st, column)));
        const std::optional<double> d = parseIsoDate(text);
        // A text that is no date ('1900-02-29') would read as another date
        // further on (day 0, 30/12/1899): it fails the row instead.
        if (!d)
          throw serverError(msg::kDateColumnNotADate, columns_[column].name, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        c.kind = Cell::Date;
        c.number = *d;
        return c;
      }
      break;
    case OraType::Number:
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // With a declared precision and scale 0, a stored 42.0 becomes the integer 42 and 42.5
        // stays a float. With scale 3, a stored 42.0 remains a float.
        const bool whole = t.precision > 0 && t.scale == 0;
        if (type == SQLITE_INTEGER) {
          c.kind = Cell::Integer;  // exact, whatever the column's scale
          c.integer = sqlite3_column_int64(st, column);
        } else if (whole && std::trunc(sqlite3_column_double(st, column)) == sqlite3_column_double(st, column)) {
          c.kind = Cell::Integer;
          c.integer = static_cast<std::int64_t>(sqlite3_column_double(st, column));
        } else {
          c.kind = Cell::Float;
          c.number = sqlite3_column_double(st, column);
        }
        return c;
      }
      break;
    case OraType::Blob:
      c.kind = Cell::Blob;
      // The pointer is fetched before the size: SQLite may convert the value for the first call,
      // and the size has to describe the converted bytes.
      c.data = static_cast<const char*>(sqlite3_column_blob(st, column));
      c.size = sqlite3_column_bytes(st, column);
      return c;
    default:
      break;
  }
  // Reached when the stored type does not fit the declared one, such as text in a number column,
  // or when the declared type has no case above. The value is then given as it is stored.
  switch (type) {
    case SQLITE_INTEGER:
      c.kind = Cell::Integer;
      c.integer = sqlite3_column_int64(st, column);
      return c;
    case SQLITE_FLOAT:
      c.kind = Cell::Float;
      c.number = sqlite3_column_double(st, column);
      return c;
    case SQLITE_BLOB:
      c.kind = Cell::Blob;
      c.data = static_cast<const char*>(sqlite3_column_blob(st, column));
      c.size = sqlite3_column_bytes(st, column);
      return c;
    default:
      c.kind = Cell::Text;
      c.data = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
      c.size = sqlite3_column_bytes(st, column);
      // Empty text reads as null, the counterpart of what bindValues does with it.
      if (c.size == 0) c.kind = Cell::Null;
      return c;
  }
}

// Copies text and blob bytes into the value, so unlike a cell it remains valid after the next
// step.
platform::Value Statement::value(int column) const {
  const Cell c = cell(column);
  switch (c.kind) {
    case Cell::Null: return {};
    case Cell::Integer: return platform::Value(c.integer);
    case Cell::Float: return platform::Value(c.number);
    case Cell::Text: return platform::Value(QString::fromUtf8(c.data, c.size));
    case Cell::Date: return platform::Value(platform::DateTime(c.number));
    case Cell::Blob: return platform::Value(QByteArray(c.data, c.size));
  }
  return {};
}

void Statement::runSetRole() {
  if (ast_.role != "KALMO_USER") throw serverError(msg::kRoleDoesNotExist, ast_.role);
  RoleCheck check;
  {
    // Access to the server's own tables lasts for this one check and ends with the scope, even if
    // verifyRole throws.
    InternalAccess internal(*session_);
    check = verifyRole(session_->db, ast_.role, ast_.rolePassword);
  }
  if (check == RoleCheck::UnknownRole) throw serverError(msg::kRoleDoesNotExist, ast_.role);
  if (check == RoleCheck::WrongPassword) throw serverError(msg::kWrongRolePassword, ast_.role);
  // Reached only after a correct password. A failed attempt throws before this and leaves the flag
  // as it was.
  session_->roleEnabled = true;
}

// Evaluates all arguments first and then makes the calls in order, so an argument that fails to
// evaluate leaves the session state untouched.
void Statement::runBlock() {
  // The arguments of every call, evaluated in one row of the prepared form.
  std::vector<platform::Value> args;
  if (current_) {
    int rc = sqlite3_step(current_);
    if (rc != SQLITE_ROW) {
      sqlite3_reset(current_);
      raise(rc);
    }
    hasRow_ = true;
    for (int i = 0; i < sqlite3_column_count(current_); ++i) {
      switch (sqlite3_column_type(current_, i)) {
        case SQLITE_NULL: args.emplace_back(); break;
        case SQLITE_INTEGER: args.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(current_, i))); break;
        case SQLITE_FLOAT: args.emplace_back(sqlite3_column_double(current_, i)); break;
        default: args.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(current_, i)))); break;
      }
    }
    hasRow_ = false;
    // The values have been copied into args, so the form can be released before the calls run.
    sqlite3_reset(current_);
  }
  // Marks where the current call's arguments begin in the flat list. For SET_NLS_PARAMETERS
  // followed by SET_EMPRESA(5), args holds just 5; the first call adds 0, so the second reads
  // args[0].
  size_t next = 0;
  for (const ExprPtr& call : ast_.calls) {
    const QString name = call->parts.join('.');
    const size_t argc = call->args.size();
    if (name == "KALMO.SET_NLS_PARAMETERS" && argc == 0) {
      session_->state.nlsSet = true;
    } else if (name == "KALMO.PKG_KALMO.SET_EMPRESA" && argc == 1) {
      const platform::Value& v = args[next];
      // A null argument clears the session company instead of setting one.
      if (v.isNull()) {
        session_->state.company.reset();
      } else {
        bool ok = false;
        double company = v.toFloat(&ok);
        if (!ok) throw serverError(msg::kCompanyNotANumber);
        session_->state.company = company;
      }
    } else {
      throw serverError(msg::kIdentifierMustBeDeclared, name);
    }
    next += argc;
  }
}

}  // namespace embedded
