#pragma once
// The contract between the data access layer and its drivers. A driver knows
// one database engine; the layer above it (Connection, Query, ClientDataSet)
// knows none.
//
// Errors: every operation reports a failure by throwing data::DatabaseError
// with the database's message and the server's error code. A driver builds
// its messages without the password: no message holds it or depends on it
// (no masking afterwards, which would spell a short password out by the
// words it hides), and the layers above pass the messages on as they are.
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "data_access/DataTypes.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Value.h"

namespace data {

// The error type of every driver (see platform/Errors.h): the message and
// the server's error code.
using DatabaseError = platform::DatabaseError;

// A read-only view of one cell of the current row, valid until the statement
// moves to the next row. Text and bytes point into the driver's own buffer
// (text in UTF-8), so that a client data set can store them without an
// intermediate copy.
struct CellView {
  platform::ValueKind kind = platform::ValueKind::Null;
  std::int64_t integer = 0;  // kind Integer
  double number = 0.0;       // kind Float, or the day count of kind DateTime
  const char* data = nullptr;  // kind Text (UTF-8) or Bytes
  int size = 0;                // bytes at data
};

// One prepared statement: parameters by name, execution, and a forward-only
// cursor over the result rows.
class DriverStatement {
 public:
  virtual ~DriverStatement() = default;

  // Parameter names in order of first appearance, without the colon, as
  // written in the statement (a repeated name is listed once).
  virtual QStringList parameterNames() const = 0;
  // Binds a value to every use of the parameter. Names compare without
  // regard to letter case; an unknown name throws DatabaseError naming it.
  virtual void bind(const QString& name, const platform::Value& value, DataType type) = 0;

  // Runs the statement with the bound values. A query is then positioned
  // before its first row; other statements have run to completion.
  virtual void execute() = 0;

  // Result columns (also available before execute() for queries).
  virtual int columnCount() const = 0;
  virtual ColumnInfo column(int index) const = 0;

  // Moves to the next row; false at the end.
  virtual bool next() = 0;
  virtual CellView cell(int column) const = 0;

  // Rows changed by a DML statement.
  virtual std::int64_t rowsAffected() const = 0;

  // A token of the whole result of the last execution, when the driver
  // knows it as a result that it keeps and gives again unchanged: at
  // execute() for a result answered from what it kept, after next() returned
  // false for one it kept as it was read; null otherwise. Two executions
  // giving the same token give the same columns and cells in the same
  // order, so a caller may reuse what it made of the first. The caller holds
  // it weakly: the driver lets it go when it stops keeping the result.
  virtual std::shared_ptr<const void> resultIdentity() const { return {}; }
};

// Connection parameters, by name. Names compare without regard to letter case
// through the accessors of ConnectionParams.
class ConnectionParams {
 public:
  QString value(const QString& name) const;
  bool contains(const QString& name) const;
  void set(const QString& name, const QString& value);
  void remove(const QString& name);
  QStringList names() const;  // in order of first setting
  // "Name=value" lines with the values of password parameters replaced by
  // "***": safe for messages and logs.
  QString describeWithoutSecrets() const;

 private:
  QList<QPair<QString, QString>> items_;
};

// A database engine behind a connection.
class Driver {
 public:
  virtual ~Driver() = default;
  // Connects with the parameters Database, User_Name and Password (and any
  // others the driver understands). Throws DatabaseError when refused.
  virtual void open(const ConnectionParams& params) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Prepares a statement written in the module's SQL dialect. Throws
  // DatabaseError for a statement the database refuses.
  virtual std::unique_ptr<DriverStatement> prepare(const QString& sql) = 0;
  // Name of the driver for messages ("embedded", "odbc").
  virtual QString name() const = 0;
  // The files on this machine that hold the open database (the file and its
  // journals), so that nothing writes over them; none for a server or a
  // database in memory.
  virtual QStringList databaseFiles() const { return {}; }
  // What answered the connect, for an administrator: the database product
  // and its version, and the client driver it was reached through; empty
  // when not connected.
  virtual QString serverDescription() const { return {}; }
};

}  // namespace data
