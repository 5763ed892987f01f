/*
 * The driver hands each statement it prepares a copy of its columns and a reference to the
 * caller's DriverLog. SQL text enters the log on prepare and the count rises on execute, so a
 * statement prepared but not run shows only in the text list. The log must outlive the driver and
 * its statements.
 */
#pragma once
// A driver that answers every statement with one fixed row and records what
// it is asked to prepare and run, so that tests can show that local edits of
// a client data set never reach the database.
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

#include "data_access/Driver.h"

namespace controls_test {

struct DriverLog {
  QStringList prepared;
  int executions = 0;
};

// The cell's kind comes from value alone; nothing checks it against info.
struct FixedColumn {
  data::ColumnInfo info;
  platform::Value value;
};

class OneRowStatement : public data::DriverStatement {
 public:
  OneRowStatement(DriverLog& log, std::vector<FixedColumn> columns) : log_(log), columns_(std::move(columns)) {
    // Reads columns_, since the parameter has been moved from. One entry per column, whatever its
    // kind, keeps the indexes of both vectors equal.
    for (const FixedColumn& c : columns_) texts_.push_back(c.value.toText().toUtf8());
  }
  QStringList parameterNames() const override { return {}; }
  void bind(const QString& name, const platform::Value&, data::DataType) override {
    throw data::DatabaseError("unknown parameter " + name);
  }
  void execute() override {
    ++log_.executions;
    // Back before the row, so a statement run again gives its row again.
    row_ = -1;
  }
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  data::ColumnInfo column(int index) const override { return columns_.at(index).info; }
  // From -1 the first call reaches 0 and returns true; the second reaches 1 and returns false.
  bool next() override { return ++row_ == 0; }
  data::CellView cell(int column) const override {
    const platform::Value& v = columns_.at(column).value;
    data::CellView cell;
    cell.kind = v.kind();
    switch (v.kind()) {
      case platform::ValueKind::Integer: cell.integer = v.toInt(); break;
      case platform::ValueKind::Float: cell.number = v.toFloat(); break;
      case platform::ValueKind::DateTime: cell.number = v.toDateTime().days(); break;
      case platform::ValueKind::Text:
        // Points into texts_, so the bytes last as long as the statement, not just this call.
        cell.data = texts_.at(column).constData();
        cell.size = static_cast<int>(texts_.at(column).size());
        break;
      // Other kinds, null among them, carry only the kind.
      default: break;
    }
    return cell;
  }
  std::int64_t rowsAffected() const override { return 0; }

 private:
  DriverLog& log_;
  std::vector<FixedColumn> columns_;
  std::vector<QByteArray> texts_;
  int row_ = -1;
};

class RecordingDriver : public data::Driver {
 public:
  RecordingDriver(DriverLog& log, std::vector<FixedColumn> columns) : log_(log), columns_(std::move(columns)) {}
  void open(const data::ConnectionParams&) override { open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::unique_ptr<data::DriverStatement> prepare(const QString& sql) override {
    log_.prepared << sql;
    return std::make_unique<OneRowStatement>(log_, columns_);
  }
  QString name() const override { return "recording"; }

 private:
  DriverLog& log_;
  std::vector<FixedColumn> columns_;
  bool open_ = false;
};

}  // namespace controls_test
