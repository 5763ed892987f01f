#pragma once
// The suite's tables as the dialect sees them: Oracle names (SCHEMA.TABLE,
// upper case) mapped to SQLite tables named schema__table, with the declared
// Oracle type of every column. Tables of the server side (sys_ prefix) are
// never part of it.
#include <QHash>
#include <QString>
#include <vector>

#include "embedded_db/values/OraType.h"

struct sqlite3;

namespace embedded {

struct CatalogColumn {
  QString name;     // upper case
  QString sqlName;  // as declared in SQLite
  OraType type;
  bool notNull = false;
  bool hasDefault = false;
  bool key = false;  // a column of the table's primary key
};

struct CatalogTable {
  QString name;     // SCHEMA.TABLE
  QString sqlName;  // schema__table
  std::vector<CatalogColumn> columns;
};

class Catalog {
 public:
  // Reads the tables of the open database. Throws platform::DatabaseError.
  void load(sqlite3* db);
  const CatalogTable* find(const QString& oracleName) const;
  int tableCount() const { return static_cast<int>(tables_.size()); }

  // schema.table -> schema__table (lower case).
  static QString sqlTableName(const QString& schema, const QString& table);

 private:
  std::vector<CatalogTable> tables_;
  QHash<QString, int> index_;
};

}  // namespace embedded
