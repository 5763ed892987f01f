#pragma once
// An in-memory stand-in for a database engine: statements are answered from
// results registered by their exact text, and everything the layer sends
// (statements run, values bound, connects) is recorded for the tests.
#include <QMap>
#include <functional>
#include <memory>
#include <vector>

#include "data_access/Driver.h"

namespace data::testing {

struct FakeResult {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<platform::Value>> rows;
  std::int64_t rowsAffected = 0;
  int failAfterRows = -1;  // next() throws after this many rows
  // When set, the result as one the driver keeps and gives again: its
  // identity from the execution on (DriverStatement::resultIdentity).
  std::shared_ptr<const void> identity = nullptr;
};

using Binds = QMap<QString, platform::Value>;  // by upper-case name

struct FakeDatabase {
  std::map<QString, std::function<FakeResult(const Binds&)>> statements;
  QStringList executed;             // statement texts, in order
  std::vector<Binds> bindsOfExecution;
  QStringList opened;               // Database parameter of each connect
  int closes = 0;
  int liveStatements = 0;
  QString refuseWith;               // when set, open() throws this message

  void add(const QString& sql, FakeResult result) {
    statements[sql] = [result](const Binds&) { return result; };
  }
  void addHandler(const QString& sql, std::function<FakeResult(const Binds&)> fn) { statements[sql] = std::move(fn); }
};

class FakeDriver : public Driver {
 public:
  explicit FakeDriver(std::shared_ptr<FakeDatabase> db) : db_(std::move(db)) {}
  void open(const ConnectionParams& params) override;
  void close() override;
  bool isOpen() const override { return open_; }
  std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
  QString name() const override { return "fake"; }

 private:
  std::shared_ptr<FakeDatabase> db_;
  bool open_ = false;
};

// Column descriptions for results.
ColumnInfo textColumn(const QString& name, int size = 40);
ColumnInfo numberColumn(const QString& name, int precision, int scale = 0);  // NUMBER(p,s)
ColumnInfo floatColumn(const QString& name);                                 // unconstrained NUMBER
ColumnInfo dateColumn(const QString& name);

}  // namespace data::testing
