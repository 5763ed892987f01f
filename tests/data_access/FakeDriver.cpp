/*
 * Answers statements from functions registered by SQL text and records what it is sent. The
 * driver's open() notes the Database parameter, or throws the refusal text; prepare() looks up the
 * function and gives it to a new statement. Values bound there collect until execute() passes them
 * to the function, and cell() reads the row that a successful next() moved to. Drivers and
 * statements share one FakeDatabase, where a test finds the records.
 */
#include "FakeDriver.h"

#include "data_access/SqlParameters.h"

namespace data::testing {

namespace {

class FakeStatement : public DriverStatement {
 public:
  FakeStatement(std::shared_ptr<FakeDatabase> db, QString sql, std::function<FakeResult(const Binds&)> fn)
      : db_(std::move(db)), sql_(std::move(sql)), fn_(std::move(fn)) {
    ++db_->liveStatements;
    names_ = paramNames(sql_);
    // A handler therefore runs once with no binds at preparation and again on each execution, so
    // it must return its columns even when no values are given.
    result_ = fn_(Binds());  // the columns are known before execution
  }
  ~FakeStatement() override { --db_->liveStatements; }

  QStringList parameterNames() const override { return names_; }
  void bind(const QString& name, const platform::Value& value, DataType) override {
    if (!names_.contains(name, Qt::CaseInsensitive)) throw DatabaseError("Unknown parameter '" + name + "'");
    // Upper-case keys make "de" and "DE" one entry. Values stay bound for later executions until
    // they are overwritten.
    binds_[name.toUpper()] = value;
  }
  void execute() override {
    // The handler runs before anything is recorded, so an execution in which it throws leaves no
    // entry in executed.
    result_ = fn_(binds_);
    db_->executed << sql_;
    db_->bindsOfExecution.push_back(binds_);
    row_ = -1;
    executed_ = true;
  }
  std::shared_ptr<const void> resultIdentity() const override { return executed_ ? result_.identity : nullptr; }
  int columnCount() const override { return static_cast<int>(result_.columns.size()); }
  ColumnInfo column(int index) const override { return result_.columns.at(index); }
  bool next() override {
    // row_ + 1 is the number of rows already delivered: with failAfterRows = 2 the third call
    // throws, with 0 the first. Checked before the end of the rows, it also fires when the limit
    // equals their number.
    if (result_.failAfterRows >= 0 && row_ + 1 >= result_.failAfterRows) throw DatabaseError("ORA-01427: single-row subquery returns more than one row", 1427);
    if (row_ + 1 >= static_cast<int>(result_.rows.size())) return false;
    ++row_;
    utf8_.clear();
    // CellView carries only a pointer and a size, so the bytes are kept here, one entry per
    // column; they last until the next row is read.
    for (const auto& v : result_.rows[row_]) utf8_.push_back(v.kind() == platform::ValueKind::Text ? v.toText().toUtf8() : v.toBytes());
    return true;
  }
  CellView cell(int column) const override {
    CellView c;
    const platform::Value& v = result_.rows.at(row_).at(column);
    c.kind = v.kind();
    switch (v.kind()) {
      case platform::ValueKind::Integer: c.integer = v.toInt(); break;
      case platform::ValueKind::Float:
      case platform::ValueKind::DateTime: c.number = v.toFloat(); break;
      case platform::ValueKind::Text:
      case platform::ValueKind::Bytes:
        c.data = utf8_[column].constData();
        c.size = static_cast<int>(utf8_[column].size());
        break;
      case platform::ValueKind::Null: break;
    }
    return c;
  }
  std::int64_t rowsAffected() const override { return result_.rowsAffected; }

 private:
  std::shared_ptr<FakeDatabase> db_;
  QString sql_;
  std::function<FakeResult(const Binds&)> fn_;
  QStringList names_;
  Binds binds_;
  FakeResult result_;
  int row_ = -1;
  bool executed_ = false;
  std::vector<QByteArray> utf8_;
};

}  // namespace

void FakeDriver::open(const ConnectionParams& params) {
  if (!db_->refuseWith.isEmpty()) throw DatabaseError(db_->refuseWith);
  db_->opened << params.value("Database");
  open_ = true;
}

void FakeDriver::close() {
  // Only a close that ends an open connection counts, so closing twice adds one.
  if (open_) ++db_->closes;
  open_ = false;
}

std::unique_ptr<DriverStatement> FakeDriver::prepare(const QString& sql) {
  auto it = db_->statements.find(sql);
  if (it == db_->statements.end()) throw DatabaseError("ORA-00942: table or view does not exist", 942);
  return std::make_unique<FakeStatement>(db_, sql, it->second);
}

ColumnInfo textColumn(const QString& name, int size) { return ColumnInfo{name, DataType::AnsiString, size, 0}; }
ColumnInfo numberColumn(const QString& name, int precision, int scale) {
  // NUMBER(12,3) and NUMBER(20) become FmtBCD, NUMBER(18) stays BCD.
  return ColumnInfo{name, scale > 0 || precision > 18 ? DataType::FmtBCD : DataType::BCD, precision, scale};
}
ColumnInfo floatColumn(const QString& name) { return ColumnInfo{name, DataType::Double, 0, 0}; }
ColumnInfo dateColumn(const QString& name) { return ColumnInfo{name, DataType::DateTime, 0, 0}; }

}  // namespace data::testing
