#pragma once
// A statement of the Oracle dialect prepared on an embedded database.
//
// Parameters are named (":name", case-insensitive, each name bound once for
// all its uses). The statement is translated once when prepared; at each
// execution the filters that null or zero parameters switch off are folded
// into plain conditions (see SqlWriter.h), one SQLite statement being kept
// per pattern of null/zero parameters.
//
// A query's result columns carry Oracle names and types; cells of the current
// row point into SQLite's own buffers and stay valid until the next row.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "embedded_db/Ast.h"
#include "embedded_db/OraType.h"
#include "platform/Value.h"

struct sqlite3_stmt;

namespace embedded {

struct Session;

struct ResultColumn {
  QString name;  // upper case unless the statement quoted it
  OraType type;
};

// One cell of the current row.
struct Cell {
  enum Kind : std::uint8_t { Null, Integer, Float, Text, Date, Blob };
  Kind kind = Null;
  std::int64_t integer = 0;
  double number = 0.0;         // Float, or the day count of Date
  const char* data = nullptr;  // Text (UTF-8) or Blob
  int size = 0;
};

class Statement {
 public:
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  StatementKind kind() const { return ast_.kind; }
  bool isQuery() const { return ast_.kind == StatementKind::Select; }

  // Parameter names in order of first appearance, as written.
  const QStringList& parameterNames() const { return ast_.parameterNames; }
  // Binds a value to every use of the name; an empty text binds null, a
  // date-time binds a DATE. Throws embedded::Error for an unknown name.
  void bind(const QString& name, const platform::Value& value);
  // Leaves every parameter unbound.
  void clearBindings();
  // Ends the current execution: the cursor closes (its read of the database
  // ends) and the statement may be executed again.
  void reset();

  // Runs the statement. A query is then before its first row; any other
  // statement has run to completion (changes committed). A parameter never
  // bound fails it with ORA-01008.
  void execute();

  const std::vector<ResultColumn>& columns() const { return columns_; }
  bool next();
  Cell cell(int column) const;
  // The cell as a value (a copy); dates as date-times.
  platform::Value value(int column) const;

  std::int64_t rowsAffected() const { return rowsAffected_; }

  // Folding of switched-off filters (on by default); tests compare both.
  void setFolding(bool on) { folding_ = on; }
  // The SQLite text of the last execution (or of the unfolded form).
  QString sqliteSql() const;
  // The SQLite statement of the last execution, for bare stepping.
  sqlite3_stmt* nativeStatement() const { return current_; }

 private:
  friend class Database;
  friend struct Session;
  Statement(std::shared_ptr<Session> session, StatementAst ast);
  void requireOpen() const;
  sqlite3_stmt* formFor(const QString& sql);
  void runBlock();
  void runSetRole();
  void finalizeAll();
  [[noreturn]] void raise(int rc) const;

  std::shared_ptr<Session> session_;
  StatementAst ast_;
  std::vector<ResultColumn> columns_;
  std::vector<platform::Value> values_;
  std::vector<bool> bound_;
  std::map<QString, sqlite3_stmt*> forms_;  // by SQLite text
  sqlite3_stmt* current_ = nullptr;
  QString unfoldedSql_;
  bool folding_ = true;
  bool hasRow_ = false;
  bool done_ = true;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace embedded
