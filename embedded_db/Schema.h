#pragma once
// The suite's tables that the module's statements read, with Oracle column
// types, keys, and the indexes the report's statements need. Every column
// beyond those the statements name is nullable or has a default, so that a
// plant's data inserted with only those columns goes in.
struct sqlite3;

namespace embedded {

// Creates the tables (no indexes besides the keys). Throws embedded::Error.
void createSuiteTables(sqlite3* db);
// Creates the secondary indexes (after bulk loading, for speed) and
// refreshes the planner's statistics.
void createSuiteIndexes(sqlite3* db);

}  // namespace embedded
