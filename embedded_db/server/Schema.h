#pragma once
// The suite's tables that the module's statements read, with Oracle column
// types, keys, and the indexes the report's statements need. Every column
// beyond those the statements name is nullable or has a default, so that a
// plant's data inserted with only those columns goes in.
#include <QString>

struct sqlite3;

namespace embedded {

// Creates the tables (no indexes besides the keys). Throws platform::DatabaseError.
void createSuiteTables(sqlite3* db);
// Creates the secondary indexes (after bulk loading, for speed), refreshes
// the planner's statistics and stamps the file with kSuiteSchemaVersion.
void createSuiteIndexes(sqlite3* db);

// Raised whenever the tables or indexes that createSuiteTables and
// createSuiteIndexes make change, so that a generated database kept from an
// older build can be told apart and made again.
constexpr int kSuiteSchemaVersion = 4;
// The version stamped on a database file; 0 when it has none or cannot be
// read.
int suiteSchemaVersion(const QString& file);

}  // namespace embedded
