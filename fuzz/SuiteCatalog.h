#pragma once
// The catalog of the suite's tables, as the dialect's analysis sees them, for
// the fuzz targets. It is read from a bare SQLite connection holding only the
// suite's tables: a Database keeps its own catalog private, and its
// connection refuses reads of SQLite's schema to any statement.
#include "embedded_db/sql/Catalog.h"

namespace fuzzing {

const embedded::Catalog& suiteCatalog();

}  // namespace fuzzing
