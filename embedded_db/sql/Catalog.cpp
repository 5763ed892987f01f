/*
 * Builds an in-memory list of the database's tables and looks them up by Oracle name. load reads
 * SQLite's schema into a vector and records each table's position in a hash, which find then uses.
 * Before the first load, every lookup returns null.
 */
#include "embedded_db/sql/Catalog.h"

#include <sqlite3.h>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {

QString Catalog::sqlTableName(const QString& schema, const QString& table) {
  return (schema + "__" + table).toLower();
}

void Catalog::load(sqlite3* db) {
  tables_.clear();
  index_.clear();
  sqlite3_stmt* list = nullptr;
  // An underscore is a wildcard in LIKE, hence the escapes.
  const char* sql =
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name LIKE '%\\_\\_%' ESCAPE '\\' "
      "AND name NOT LIKE 'sys\\_%' ESCAPE '\\' ORDER BY name";
  if (sqlite3_prepare_v2(db, sql, -1, &list, nullptr) != SQLITE_OK)
    throw serverError(msg::kCannotReadTables, sqlite3_errmsg(db));
  while (sqlite3_step(list) == SQLITE_ROW) {
    const QString sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    // The first double underscore separates the schema: hr__emp__old becomes HR.EMP__OLD.
    const int sep = sqlName.indexOf("__");
    CatalogTable table;
    table.sqlName = sqlName;
    table.name = (sqlName.left(sep) + "." + sqlName.mid(sep + 2)).toUpper();
    sqlite3_stmt* info = nullptr;
    QByteArray pragma = "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)";
    sqlite3_prepare_v2(db, pragma.constData(), -1, &info, nullptr);
    QByteArray nameUtf8 = sqlName.toUtf8();
    sqlite3_bind_text(info, 1, nameUtf8.constData(), nameUtf8.size(), SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
      CatalogColumn c;
      c.sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
      c.name = c.sqlName.toUpper();
      c.type = OraType::parseDeclared(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))));
      c.notNull = sqlite3_column_int(info, 2) != 0;
      c.hasDefault = sqlite3_column_type(info, 3) != SQLITE_NULL;
      // SQLite gives the column's 1-based place in the primary key, or 0 outside it.
      c.key = sqlite3_column_int(info, 4) > 0;
      table.columns.push_back(c);
    }
    sqlite3_finalize(info);
    // The size before the push is the new table's position.
    index_.insert(table.name, static_cast<int>(tables_.size()));
    tables_.push_back(std::move(table));
  }
  sqlite3_finalize(list);
}

// The match is case-sensitive, so pass the name in upper case. The pointer is valid until the next
// load, which clears the vector.
const CatalogTable* Catalog::find(const QString& oracleName) const {
  auto it = index_.constFind(oracleName);
  return it == index_.constEnd() ? nullptr : &tables_[*it];
}

}  // namespace embedded
