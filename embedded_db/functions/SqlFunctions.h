#pragma once
// The ora_ functions of the server itself: TO_CHAR and TRUNC of a value of
// either kind (a date or a number), the session's server functions (USER,
// SYSDATE, the session company, the company grants), the one-row check of
// scalar subqueries and the arrival key of ordered queries. The text, date
// and number functions have files of their own; FunctionTable.h lists them
// all.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

// Per-connection state that the server functions read.
struct SessionState {
  QByteArray user;                  // upper case, UTF-8
  std::optional<double> company;    // set by KALMO.PKG_KALMO.SET_EMPRESA
  bool allCompanies = false;        // the account may see every company
  std::vector<double> grants;       // sorted
  bool nlsSet = false;              // KALMO.SET_NLS_PARAMETERS ran
  std::int64_t arrivals = 0;        // rows numbered by ora_arrival so far
};

// The implementations (see FunctionTable.cpp). The session's functions read
// the SessionState given as the functions' user data.
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnUser(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnSysdate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnGetEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnPermissaoEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// The error of a scalar subquery with more than one row (never folded into
// a constant: it runs only where the check finds such rows).
void fnTooManyRows(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// ora_arrival(branch): the hidden sort key of an ordered query whose ties
// keep their arrival order (ArrivalOrder.h): the branch in the high bits,
// below them a number that grows with every call on the connection, so
// that it grows with the rows of each branch in the order SQLite makes them.
void fnArrival(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace embedded
