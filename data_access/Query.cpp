/*
 * Runs one driver statement at a time and buffers the rows it yields, so that navigation can go
 * backwards over a cursor read forwards. Opening prepares, binds, executes and builds the fields,
 * but reads no row itself; the first navigation or state question does that. A provider may
 * instead take the driver cursor and read the rows directly. Changing the text or the connection
 * closes the query first, and a database error while preparing, binding or executing drops the
 * statement, so the next attempt prepares afresh.
 */
#include "data_access/Query.h"

#include "data_access/CellValues.h"
#include "data_access/SqlParameters.h"

namespace data {

struct Query::Impl {
  std::unique_ptr<DriverStatement> statement;
  bool active = false;
  std::vector<ColumnInfo> columns;  // data types after the map rules
  std::vector<FieldType> types;
  // Rows read by the query's own navigation (not by a provider).
  std::vector<std::vector<platform::Value>> rows;
  int current = -1;
  // The driver has no more rows, or reading failed. This differs from atEof, which tells that
  // navigation tried to step past the last row.
  bool exhausted = false;
  bool atEof = false;
  bool atBof = true;
  bool cursorTaken = false;
};

Query::Query(Connection* connection, QObject* parent) : DataSet(parent), d_(std::make_unique<Impl>()) {
  setConnection(connection);
}

// Releases the statement without close(), so no closed or state signal goes out during
// destruction. The statement is freed before the connection lets go of the query.
Query::~Query() {
  releaseStatement();
  if (connection_) connection_->detach(this);
}

void Query::setConnection(Connection* connection) {
  if (connection == connection_) return;
  close();
  releaseStatement();
  if (connection_) connection_->detach(this);
  connection_ = connection;
  if (connection_) connection_->attach(this);
}

void Query::setSql(const QStringList& lines) {
  if (lines == sql_) return;
  close();
  releaseStatement();
  sql_ = lines;
  // Parameters follow the marks of the new text; names that stay keep their
  // type, direction and value.
  Params old = params_;
  params_.clear();
  for (const QString& name : paramNames(sqlText())) {
    if (const Param* kept = old.findParam(name))
      params_.add(name) = *kept;
    else
      params_.add(name);
  }
}

void Query::releaseStatement() { d_->statement.reset(); }

void Query::prepare() {
  if (d_->statement) return;
  if (!connection_) throw DatabaseError("Query has no connection");
  if (sqlText().trimmed().isEmpty()) throw DatabaseError("Query has no SQL text");
  Driver& driver = connection_->driver();
  try {
    d_->statement = driver.prepare(sqlText());
    d_->columns.clear();
    d_->types.clear();
    const int n = d_->statement->columnCount();
    for (int i = 0; i < n; ++i) {
      ColumnInfo column = d_->statement->column(i);
      // The mapped type overwrites the driver's, so columns() and the field type below both follow
      // the map rules.
      column.sourceType = applyMapRules(connection_->mapRules, column);
      d_->types.push_back(fieldTypeFor(column.sourceType, connection_->providerCompatibility));
      d_->columns.push_back(std::move(column));
    }
  } catch (const DatabaseError&) {
    // Columns may be half filled at this point; the next prepare() clears them, and it runs in
    // full because the statement is gone.
    releaseStatement();
    throw;
  }
}

// Needs a prepared statement, so callers run prepare() first.
void Query::bindParams() {
  for (int i = 0; i < params_.count(); ++i) {
    const Param& p = params_.at(i);
    d_->statement->bind(p.name(), p.value(), dataTypeForBinding(p.dataType()));
  }
}

void Query::open() {
  if (d_->active) return;
  prepare();
  try {
    bindParams();
    d_->statement->execute();
  } catch (const DatabaseError&) {
    releaseStatement();
    throw;
  }
  // Set before the fields and signals, so that a listener asking for state or rows already finds
  // the query open.
  d_->active = true;
  d_->rows.clear();
  d_->current = -1;
  d_->exhausted = false;
  d_->atEof = false;
  d_->atBof = true;
  d_->cursorTaken = false;
  std::vector<std::unique_ptr<Field>> fields;
  for (int i = 0; i < static_cast<int>(d_->columns.size()); ++i) {
    const ColumnInfo& c = d_->columns[i];
    FieldType type = d_->types[i];
    // Text fields take their size from the precision, so a text column of precision 40 gets size
    // 40; other kinds get 0.
    int size = storageKindFor(type) == StorageKind::Text ? c.precision : 0;
    fields.push_back(std::make_unique<Field>(*this, i, c.name, type, size));
  }
  setFields(std::move(fields));
  emit opened();
  emit stateChanged();
  notifyRecordChanged();
}

void Query::close() {
  // A query that was prepared but not opened loses its statement here without any signal.
  const bool wasActive = d_->active;
  d_->active = false;
  d_->rows.clear();
  d_->current = -1;
  releaseStatement();
  if (!wasActive) return;
  clearFields();
  emit closed();
  emit stateChanged();
}

void Query::execSql() {
  prepare();
  try {
    bindParams();
    d_->statement->execute();
    // Must be read before the statement is released below.
    rowsAffected_ = d_->statement->rowsAffected();
  } catch (const DatabaseError&) {
    releaseStatement();
    throw;
  }
  releaseStatement();
}

std::vector<ColumnInfo> Query::columns() const {
  if (!d_->statement && !d_->active) const_cast<Query*>(this)->prepare();
  return d_->columns;
}

std::vector<FieldType> Query::fieldTypes() const { return d_->types; }

DriverStatement* Query::cursor() const {
  if (!d_->active) return nullptr;
  // From now on ensureFirstRow() reads nothing, so a call such as eof() does not swallow the row
  // the provider would read next.
  d_->cursorTaken = true;
  return d_->statement.get();
}

DataSetState Query::state() const { return d_->active ? DataSetState::Browse : DataSetState::Inactive; }

bool Query::fetchRow() {
  if (!d_->active || d_->exhausted || !d_->statement) return false;
  bool got = false;
  try {
    got = d_->statement->next();
  } catch (const DatabaseError&) {
    // After a failed read, later calls return false instead of asking the driver again.
    d_->exhausted = true;
    throw;
  }
  if (!got) {
    d_->exhausted = true;
    return false;
  }
  std::vector<platform::Value> row;
  row.reserve(d_->types.size());
  for (int i = 0; i < static_cast<int>(d_->types.size()); ++i)
    row.push_back(cellToValue(d_->statement->cell(i), d_->types[i]));
  d_->rows.push_back(std::move(row));
  return true;
}

// Lets const questions such as eof() work right after open(): the first one reads row 0 and makes
// it current. Those methods can therefore reach the driver and throw.
void Query::ensureFirstRow() const {
  if (d_->active && d_->rows.empty() && !d_->exhausted && !d_->cursorTaken) {
    if (const_cast<Query*>(this)->fetchRow()) d_->current = 0;
  }
}

void Query::first() {
  ensureFirstRow();
  d_->current = d_->rows.empty() ? -1 : 0;
  d_->atBof = true;
  d_->atEof = d_->rows.empty();
  notifyRecordChanged();
}

void Query::next() {
  ensureFirstRow();
  if (d_->rows.empty()) {
    d_->atEof = true;
    return;
  }
  // Buffered rows are used before the driver is asked. With 3 rows held and current at 2, 2 + 1 <
  // 3 fails and a fourth is fetched; if there is none, current stays on the last row and eof is
  // set.
  if (d_->current + 1 < static_cast<int>(d_->rows.size()) || fetchRow()) {
    ++d_->current;
    d_->atBof = false;
    notifyRecordChanged();
  } else {
    d_->atEof = true;
  }
}

void Query::prior() {
  ensureFirstRow();
  d_->atEof = false;
  if (d_->current > 0) {
    --d_->current;
    d_->atBof = false;
    notifyRecordChanged();
  } else {
    d_->atBof = true;
  }
}

void Query::last() {
  ensureFirstRow();
  while (fetchRow()) {}
  // Gives -1 for an empty result. Standing on the last row is not yet eof; that takes one more
  // next().
  d_->current = static_cast<int>(d_->rows.size()) - 1;
  d_->atEof = d_->rows.empty();
  d_->atBof = d_->rows.empty();
  notifyRecordChanged();
}

bool Query::eof() const {
  ensureFirstRow();
  return d_->rows.empty() || d_->atEof;
}

bool Query::bof() const {
  ensureFirstRow();
  return d_->rows.empty() || d_->atBof;
}

bool Query::isEmpty() const {
  ensureFirstRow();
  return d_->rows.empty();
}

// Counts the rows read so far, not the whole result: a freshly opened query with many rows answers
// 1, and the full number comes after last().
int Query::recordCount() const {
  ensureFirstRow();
  return static_cast<int>(d_->rows.size());
}

// Counts from 1; 0 means that there is no current row.
int Query::recNo() const {
  ensureFirstRow();
  return d_->current + 1;
}

platform::Value Query::fieldValue(int index) const {
  ensureFirstRow();
  if (d_->current < 0 || d_->current >= static_cast<int>(d_->rows.size())) return {};
  const auto& row = d_->rows[d_->current];
  if (index < 0 || index >= static_cast<int>(row.size())) return {};
  return row[index];
}

void withTemporaryQuery(Connection& connection, const std::function<void(Query&)>& fn) {
  Query query(&connection);
  fn(query);
}

}  // namespace data
