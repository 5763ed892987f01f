#pragma once
// The ora_ functions that the SQL writer's texts call: Oracle's conversions
// (numbers print as the server prints them, '' is null, texts convert to
// numbers and dates), its text and date functions (the number functions
// are in NumberFunctions.h), the session's server
// functions (USER, SYSDATE, the session company, the company grants) and the
// one-row check of scalar subqueries.
#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace embedded {

// Per-connection state that the server functions read.
struct SessionState {
  QByteArray user;                  // upper case, UTF-8
  std::optional<double> company;    // set by KALMO.PKG_KALMO.SET_EMPRESA
  bool allCompanies = false;        // the account may see every company
  std::vector<double> grants;       // sorted
  bool nlsSet = false;              // KALMO.SET_NLS_PARAMETERS ran
};

// Registers the functions on the connection; state must outlive it.
void registerSqlFunctions(sqlite3* db, SessionState* state);

}  // namespace embedded
