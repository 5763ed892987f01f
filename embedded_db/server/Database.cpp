#include "embedded_db/server/Database.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "embedded_db/server/Accounts.h"
#include "embedded_db/server/ExecScript.h"
#include "embedded_db/sql/Translator.h"
#include "embedded_db/functions/FunctionTable.h"
#include "embedded_db/server/Schema.h"
#include "embedded_db/server/Session.h"
#include "embedded_db/server/Statement.h"
#include "platform/FileName.h"
#include "platform/OutputFile.h"

namespace embedded {
namespace {

// Statements of the dialect reach the suite's tables only: the server
// tables, pragmas, attachments and schema changes stay out of reach.
int authorize(void* data, int action, const char* a, const char* b, const char*, const char*) {
  auto* session = static_cast<Session*>(data);
  // For SQLITE_FUNCTION the second text is the function's name.
  if (action == SQLITE_FUNCTION && session->functionsSeen && b) session->functionsSeen->emplace_back(b);
  if (session->internalDepth > 0) return SQLITE_OK;
  switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (a && (std::strncmp(a, "sys_", 4) == 0 || std::strncmp(a, "sqlite_", 7) == 0)) return SQLITE_DENY;
      return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

void configure(Session& s) {
  sqlite3_extended_result_codes(s.db, 1);
  // "x" is an identifier, never a string literal.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(s.db, 5000);
  {
    InternalAccess internal(s);
    s.execInternal("PRAGMA case_sensitive_like = ON");
    s.execInternal("PRAGMA foreign_keys = OFF");
    // No memory map: a file that another process cuts short under a running
    // statement would end this process with SIGBUS at the first mapped page
    // past the new end; read calls give SQLite an error to report instead.
    // A larger page cache: the report joins a dozen tables by key for every
    // weighing.
    s.execInternal("PRAGMA mmap_size = 0");
    s.execInternal("PRAGMA cache_size = -32768");
  }
  registerSqlFunctions(s.db, &s.state);
  sqlite3_set_authorizer(s.db, authorize, &s);
  // A query sorts on worker threads only while its first step runs, and
  // only when its ties keep their order through a key (Statement.cpp).
  sqlite3_limit(s.db, SQLITE_LIMIT_WORKER_THREADS, 0);
  s.sortWorkers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3);
}

// Readers beside a writer: with the write-ahead log a commit of another
// process never waits for this connection's reads, nor its reads for that
// commit (with the rollback journal every commit locks readers out, and they
// wait in growing sleeps). The mode stays with the file, for every later
// connection. The log and its index are files beside the database, so the
// mode is chosen only where the folder may be written; elsewhere, and when
// another process keeps the file busy past a short wait, the file keeps its
// rollback journal for this connection.
void useWriteAheadLog(Session& s, const QByteArray& file) {
  if (::access(platform::folderOfFile(file).constData(), W_OK) != 0) return;
  sqlite3_busy_timeout(s.db, 200);
  try {
    s.execInternal("PRAGMA journal_mode = WAL");
  } catch (const platform::DatabaseError&) {
  }
  sqlite3_busy_timeout(s.db, 5000);
}

bool inWriteAheadLog(Session& s) {
  InternalAccess internal(s);
  sqlite3_stmt* st = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(s.db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    wal = mode && std::strcmp(mode, "wal") == 0;
  }
  sqlite3_finalize(st);
  return wal;
}

QString openErrorText(sqlite3* db, int rc) {
  return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

}  // namespace

void Session::close() {
  for (Statement* st : statements) st->finalizeAll();
  statements.clear();
  for (auto& h : helpers) h->close();
  helpers.clear();
  results.clear();
  sqlite3_finalize(dataVersion_);
  dataVersion_ = nullptr;
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

std::unique_ptr<Session> Session::openHelper() const {
  auto h = std::make_unique<Session>();
  h->path = path;
  const QByteArray file = platform::fileNameBytes(path);
  if (sqlite3_open_v2(file.constData(), &h->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    h->close();
    return nullptr;
  }
  try {
    configure(*h);
  } catch (const platform::DatabaseError&) {
    h->close();
    return nullptr;
  }
  // Only the branches of queries run on it; a smaller page cache, since
  // the main connection keeps the larger one, and so shorter sorted runs
  // for its sort workers to take turns on.
  h->readOnly = true;
  {
    InternalAccess internal(*h);
    try {
      h->execInternal("PRAGMA cache_size = -8192");
    } catch (const platform::DatabaseError&) {
    }
  }
  return h;
}

void Session::execInternal(const char* sql) {
  changed();
  execScript(db, sql, msg::kSqliteFailure);
}

std::optional<ResultStamp> Session::stamp() {
  InternalAccess internal(*this);
  if (!dataVersion_ && sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(dataVersion_);
    dataVersion_ = nullptr;
    return std::nullopt;
  }
  const int rc = sqlite3_step(dataVersion_);
  const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : 0;
  sqlite3_reset(dataVersion_);
  if (rc != SQLITE_ROW) return std::nullopt;
  return ResultStamp{version, sqlite3_total_changes64(db), epoch};
}

Database::Database(std::shared_ptr<Session> session) : session_(std::move(session)) {}

Database::~Database() { close(); }

std::unique_ptr<Database> Database::open(const QString& path, const QString& user, const QString& password,
                                         bool readOnly) {
  // The name as the system's bytes, whatever their encoding.
  const QByteArray file = platform::fileNameBytes(path);
  struct stat st {};
  if (path.isEmpty() || ::stat(file.constData(), &st) != 0) {
    const int error = path.isEmpty() ? ENOENT : errno;
    // A link that leads nowhere is missing; a loop of links is not.
    if (error == ENOENT || error == ENOTDIR) throw serverError(msg::kDatabaseFileMissing, path);
    throw serverError(msg::kCannotOpenDatabaseFile, path, platform::systemErrorText(error));
  }
  if (!S_ISREG(st.st_mode)) throw serverError(msg::kNotADatabaseFile, path);
  auto session = std::make_shared<Session>();
  session->path = path;
  const bool writable = ::access(file.constData(), W_OK) == 0 && !readOnly;
  const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.constData(), &session->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    QString m = openErrorText(session->db, rc);
    session->close();
    throw serverError(msg::kCannotOpenDatabaseFile, path, m);
  }
  session->readOnly = !writable || sqlite3_db_readonly(session->db, "main") == 1;
  try {
    InternalAccess internal(*session);
    bool suite = false;
    try {
      configure(*session);
      suite = hasServerTables(session->db);
    } catch (const platform::DatabaseError& e) {
      throw serverError(msg::kNotASuiteDatabase, path, e.message());
    }
    if (!suite) throw serverError(msg::kSuiteDatabaseWithoutAccounts, path);
    if (!session->readOnly) useWriteAheadLog(*session, file);
    session->writeAheadLog = inWriteAheadLog(*session);
    auto grants = verifyAccount(session->db, user, password);
    if (!grants) throw serverError(msg::kLogonDenied);
    session->state.user = user.trimmed().toUpper().toUtf8();
    session->state.allCompanies = grants->allCompanies;
    session->state.grants = grants->companies;
    session->catalog.load(session->db);
  } catch (const platform::DatabaseError&) {
    // Another process holding the file's lock past the busy wait makes any
    // step fail; that is what the user must hear, not a damaged file.
    const int code = sqlite3_extended_errcode(session->db) & 0xff;
    session->close();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
      throw serverError(msg::kResourceBusyLockedByProcess, path);
    throw;
  } catch (...) {
    session->close();
    throw;
  }
  return std::unique_ptr<Database>(new Database(session));
}

std::unique_ptr<Database> Database::create(const QString& path, const ServerSetup& setup) {
  const bool memory = path == ":memory:";
  const QByteArray file = memory ? QByteArray(":memory:") : platform::fileNameBytes(path);
  struct stat st {};
  if (!memory && ::lstat(file.constData(), &st) == 0) throw serverError(msg::kFileExists, path);
  auto session = std::make_shared<Session>();
  session->path = path;
  int rc = sqlite3_open_v2(file.constData(), &session->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    QString m = openErrorText(session->db, rc);
    session->close();
    throw serverError(msg::kCannotCreateDatabaseFile, path, m);
  }
  try {
    configure(*session);
    InternalAccess internal(*session);
    session->execInternal("BEGIN");
    createSuiteTables(session->db);
    createServerTables(session->db, setup);
    createSuiteIndexes(session->db);
    session->execInternal("COMMIT");
    session->state.user = setup.user.trimmed().toUpper().toUtf8();
    session->state.allCompanies = setup.grantedCompanies.isEmpty();
    for (double c : setup.grantedCompanies) session->state.grants.push_back(c);
    std::sort(session->state.grants.begin(), session->state.grants.end());
    session->catalog.load(session->db);
  } catch (...) {
    session->close();
    if (!memory) ::unlink(file.constData());
    throw;
  }
  return std::unique_ptr<Database>(new Database(session));
}

std::unique_ptr<Statement> Database::prepare(const QString& sql) {
  if (!session_->db) throw serverError(msg::kNotConnected);
  ResolveOptions options;
  options.tablesAccessible = session_->roleEnabled;
  StatementAst ast = translate(sql, session_->catalog, options);
  return std::unique_ptr<Statement>(new Statement(session_, std::move(ast)));
}

void Database::execute(const QString& sql) { prepare(sql)->execute(); }

void Database::close() {
  if (session_) session_->close();
}

bool Database::isOpen() const { return session_->db != nullptr; }
QString Database::path() const { return session_->path; }
QString Database::user() const { return QString::fromUtf8(session_->state.user); }
bool Database::roleEnabled() const { return session_->roleEnabled; }
std::optional<double> Database::company() const { return session_->state.company; }
bool Database::nlsParametersSet() const { return session_->state.nlsSet; }
bool Database::readOnly() const { return session_->readOnly; }
void Database::setResultCaching(bool on) {
  session_->resultCaching = on;
  if (!on) session_->results.clear();
}
bool Database::resultCaching() const { return session_->cachingResults(); }
void Database::setSortWorkers(int workers) { session_->sortWorkers = std::clamp(workers, 0, 8); }
int Database::sortWorkers() const { return session_->sortWorkers; }
std::size_t Database::cachedResults() const { return session_->results.entries(); }
std::size_t Database::cachedBytes() const { return session_->results.bytes(); }

sqlite3* Database::nativeHandle() const {
  // What is done through the handle cannot be seen: no cached result is
  // served from now on.
  session_->nativeHandleGiven = true;
  session_->results.clear();
  return session_->db;
}

}  // namespace embedded
