// The table of SQL functions is what each connection registers: every ora_
// function SQLite knows comes from it, with the determinism its entry says.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>

#include "SuiteFixture.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/functions/FunctionTable.h"

using namespace testing_edb;

namespace {

TEST(FunctionTable, EveryFunctionOfOursIsRegisteredAsTheTableSays) {
  auto database = fixtureDatabase();
  sqlite3* db = database->nativeHandle();
  // The connection's authorizer refuses pragmas; this look needs one.
  sqlite3_set_authorizer(db, nullptr, nullptr);
  std::set<std::pair<std::string, int>> ours;
  for (const embedded::SqlFunction& f : embedded::sqlFunctions())
    if (f.call || f.step) ours.insert({f.name, f.arity});

  sqlite3_stmt* st = nullptr;
  // An underscore is a wildcard in LIKE, so it is escaped to match only the literal prefix.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "select name, narg, flags from pragma_function_list where name like 'ora\\_%' escape '\\'",
                               -1, &st, nullptr),
            SQLITE_OK);
  std::set<std::pair<std::string, int>> registered;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const int arity = sqlite3_column_int(st, 1);
    const bool deterministic = sqlite3_column_int(st, 2) & SQLITE_DETERMINISTIC;
    registered.insert({name, arity});
    SCOPED_TRACE(name + "/" + std::to_string(arity));
    const embedded::SqlFunction* entry = nullptr;
    for (const embedded::SqlFunction& f : embedded::sqlFunctions())
      if (name == f.name && arity == f.arity) entry = &f;
    ASSERT_NE(entry, nullptr) << "registered outside the table";
    // A Clock entry must be deterministic to SQLite, and yet its result may not be kept; a Rows
    // entry is the reverse.
    EXPECT_EQ(deterministic, entry->depends != embedded::Depends::Rows);
    EXPECT_EQ(embedded::resultMayBeKept(name), entry->depends != embedded::Depends::Clock);
  }
  sqlite3_finalize(st);
  // The loop finds functions outside the table; this also finds entries that were not registered.
  EXPECT_EQ(registered, ours);
  EXPECT_FALSE(embedded::resultMayBeKept("ORA_SYSDATE"));
  EXPECT_TRUE(embedded::resultMayBeKept("COALESCE"));
  EXPECT_FALSE(embedded::resultMayBeKept("random"));
}

}  // namespace
