#pragma once
// Every function that the SQL writer's texts call, in one table: the ora_
// functions of our own, which each connection registers from it, and the
// functions of SQLite's own that the writer uses.
//
// What a function's result depends on decides both how SQLite may treat it
// and whether a query result that calls it may be kept (ResultCache.h):
//   Arguments  its arguments alone;
//   Session    its arguments and the session's state (user, company,
//              grants), which only statements other than queries change;
//   Rows       the rows it is given (aggregates, row numbers);
//   Clock      the clock: SYSDATE, and every function that reads a date
//              from its arguments' text, since a text lacking the year or
//              month takes them from today.
// SQLite is told that a function is deterministic unless it depends on the
// rows: it then evaluates a call with constant arguments once per statement,
// as the server evaluates SYSDATE once per statement (what else the flag
// allows, a call in an index or a generated column, the dialect cannot ask
// for). A query's result is kept only when every function it calls is in
// the table and does not read the clock; any other function (SQLite's
// random, changes, date('now'), ...) keeps it out of the cache.
#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

struct SessionState;

enum class Depends { Arguments, Session, Rows, Clock };

struct SqlFunction {
  using Call = void (*)(sqlite3_context*, int, sqlite3_value**);
  using End = void (*)(sqlite3_context*);
  const char* name;
  int arity;  // -1: any number of arguments
  Depends depends;
  // A scalar function has call; an aggregate step and final, a window
  // function also value and inverse. All null: SQLite's own function.
  Call call = nullptr;
  Call step = nullptr;
  End final = nullptr;
  End value = nullptr;
  Call inverse = nullptr;
};

std::span<const SqlFunction> sqlFunctions();

// Registers the table's functions of our own on the connection; state (the
// user data of every function, which the session's functions read) must
// outlive it.
void registerSqlFunctions(sqlite3* db, SessionState* state);

// Whether a query calling the function (named as SQLite names it, in any
// letter case) may have its result kept.
bool resultMayBeKept(std::string_view name);

// Whether calls of the function on connections of the same session, in the
// same statement, give the same results: every function of the table but
// SYSDATE, which reads the time of day (a statement reads it once; the
// others read at most today's date).
bool sameOnEveryConnection(std::string_view name);

}  // namespace embedded
