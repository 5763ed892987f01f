#pragma once
// A parameterised statement on a connection. Its SQL is a list of lines
// (joined with line breaks); parameters are created from the ":name" marks of
// the text when it changes, keeping the values of names that stay. open()
// runs a query and fetches its rows as the cursor moves; execSql() runs any
// other statement (DML commits when it succeeds; anonymous blocks).
#include <QStringList>
#include <functional>
#include <memory>

#include "data_access/Connection.h"
#include "data_access/DataSet.h"
#include "data_access/Params.h"

namespace data {

class Query : public DataSet {
  Q_OBJECT
 public:
  explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
  ~Query() override;

  Connection* connection() const { return connection_; }
  void setConnection(Connection* connection);

  QStringList sql() const { return sql_; }
  void setSql(const QStringList& lines);
  void setSqlText(const QString& text) { setSql(QStringList{text}); }
  QString sqlText() const { return sql_.join('\n'); }

  Params& params() { return params_; }
  const Params& params() const { return params_; }
  Param& paramByName(const QString& name) { return params_.paramByName(name); }

  void prepare();
  void open() override;
  void close() override;
  // Runs a statement that returns no rows. Throws DatabaseError.
  void execSql();
  std::int64_t rowsAffected() const { return rowsAffected_; }

  // The columns of the prepared statement, with the field types after the
  // connection's map rules.
  std::vector<ColumnInfo> columns() const;

  DataSetState state() const override;
  void first() override;
  void next() override;
  void prior() override;
  void last() override;
  bool eof() const override;
  bool bof() const override;
  bool isEmpty() const override;
  int recordCount() const override;
  int recNo() const override;
  platform::Value fieldValue(int index) const override;

  // For providers: the driver statement after open(), positioned before the
  // first row not yet read, and the field types of its columns. Reading rows
  // through it moves the query's cursor.
  DriverStatement* cursor() const;
  std::vector<FieldType> fieldTypes() const;

 private:
  friend class Connection;
  struct Impl;
  bool fetchRow();
  void ensureFirstRow() const;
  void releaseStatement();
  void bindParams();

  std::unique_ptr<Impl> d_;
  Connection* connection_ = nullptr;
  QStringList sql_;
  Params params_;
  std::int64_t rowsAffected_ = 0;
};

// Runs fn with a query created on the connection for this one operation; the
// query is freed when fn returns, also when it throws.
void withTemporaryQuery(Connection& connection, const std::function<void(Query&)>& fn);

}  // namespace data
