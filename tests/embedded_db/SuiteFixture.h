#pragma once
// A small hand-made suite database in memory: three companies (one with a
// logo, one the account may not see), active and inactive lines, production
// tables and orders, and weighings for each branch of the report statement
// and for the cases no branch returns. The account is TESTER / "pw-tester",
// the role password "ROLEPW123".
#include <QString>
#include <QStringList>
#include <memory>

#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"

namespace testing_edb {

inline const char* const kUser = "tester";
inline const char* const kPassword = "pw-tester";
inline const char* const kRolePassword = "ROLEPW123";

embedded::ServerSetup fixtureSetup();
// An empty suite database in memory, role not yet enabled.
std::unique_ptr<embedded::Database> emptyDatabase();
// The fixture data loaded through the dialect's INSERT statements, with the
// role enabled and the session company 1.
std::unique_ptr<embedded::Database> fixtureDatabase();
// Writes the fixture to a file (for tests that reopen it).
void writeFixtureFile(const QString& path);

// Every row of a query as "a|b|c" (values as Value::toText prints them).
QStringList rows(embedded::Statement& st);
QStringList rows(embedded::Database& db, const QString& sql);
QStringList columnNames(const embedded::Statement& st);

}  // namespace testing_edb
