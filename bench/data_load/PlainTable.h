#pragma once
// A flat table of the report's 23 columns, one row per weighing, added to a
// demo database so that a plain SELECT of those columns can be measured
// beside the report statement itself.
#include <QString>

namespace bench {

inline constexpr const char* kPlainTable = "KALMO_PCP.RELATORIO_PLANO";

// Creates and fills the table in the database file (SQLite, before the
// embedded database opens it). Throws std::runtime_error.
void addPlainTable(const QString& path);

}  // namespace bench
