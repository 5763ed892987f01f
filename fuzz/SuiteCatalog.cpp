/*
 * Loads the suite's catalog once, from a temporary in-memory database, and shares it by reference.
 */
#include "fuzz/SuiteCatalog.h"

#include <sqlite3.h>

#include "embedded_db/server/Schema.h"

namespace fuzzing {

const embedded::Catalog& suiteCatalog() {
  static const embedded::Catalog catalog = [] {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    embedded::createSuiteTables(db);
    embedded::Catalog c;
    // Must follow createSuiteTables and precede the close: load reads the schema through this
    // connection.
    c.load(db);
    sqlite3_close(db);
    return c;
  }();
  return catalog;
}

}  // namespace fuzzing
