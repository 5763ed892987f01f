/*
 * Answers SQL calls whose result depends on the kind of the value or on the connection's session.
 * The conversions look at the storage type first, and a text that parses as a date is treated as
 * one. The session functions share one SessionState, reached through the user data pointer; the
 * arrival key is the only function here that changes it. Failed argument checks set an error on
 * the context and return at once.
 */
#include "embedded_db/functions/SqlFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>

#include "embedded_db/functions/DateFunctions.h"
#include "embedded_db/values/DateFormat.h"
#include "embedded_db/values/DateText.h"
#include "embedded_db/functions/NumberFunctions.h"
#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using namespace sqlvalue;

// The functions that call this must be registered with a SessionState as user data that outlives
// them, as the cast is unchecked.
SessionState* state(sqlite3_context* ctx) { return static_cast<SessionState*>(sqlite3_user_data(ctx)); }

}  // namespace

// ---- conversions ----
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A null format counts as no format, so the value is converted by the plain rule at the end.
  if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
    if (type == SQLITE_TEXT) {
      auto d = parseIsoDate(textOf(v));
      if (!d) return resultError(ctx, msg::kInvalidNumber);
      auto s = formatDateModel(*d, textOf(argv[1]));
      if (!s) return resultError(ctx, msg::kDateFormatNotRecognized);
      return resultText(ctx, *s);
    }
    // Only texts holding a date take a format here; a number with a format ends in this error.
    return resultError(ctx, msg::kInvalidNumberFormatModel);
  }
  resultText(ctx, textValue(v));
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Text that is not a date goes on to the number path, together with the numeric types.
  if (t == SQLITE_TEXT && parseIsoDate(textOf(argv[0]))) return truncDate(ctx, argc, argv);
  truncNumber(ctx, argc, argv);
}

// ---- the session's server functions ----
void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
  const QByteArray& u = state(ctx)->user;
  sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  // Local time, read at each call and cut to whole seconds.
  const QDateTime now = QDateTime::currentDateTime();
  const QByteArray s = now.toString("yyyy-MM-dd HH:mm:ss").toLatin1();
  sqlite3_result_text(ctx, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  const auto& company = state(ctx)->company;
  // Null until a company has been set for the session.
  if (!company) return sqlite3_result_null(ctx);
  resultDecimal(ctx, Decimal::fromDouble(*company));
}

void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int64(ctx, 0);
  double code;
  // numberArg has already set the error when it returns false.
  if (!numberArg(ctx, argv[0], code)) return;
  const SessionState* s = state(ctx);
  // The binary search relies on grants being sorted; an unsorted list would miss granted codes.
  const bool allowed = s->allCompanies || std::binary_search(s->grants.begin(), s->grants.end(), code);
  sqlite3_result_int64(ctx, allowed ? 1 : 0);
}

// ---- the one-row check of scalar subqueries ----
void fnTooManyRows(sqlite3_context* ctx, int, sqlite3_value**) {
  resultError(ctx, msg::kSubqueryReturnsMoreThanOneRow);
}

// ---- the arrival key of ordered queries ----
void fnArrival(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // 2^48 rows a connection before the low part wraps; at most 500
  // branches (SQLite's own bound on a compound) above it.
  constexpr std::int64_t kRowBits = 48;
  SessionState* s = state(ctx);
  // The counter runs on across statements, so a query's first row need not be 1; only the order
  // matters.
  const std::int64_t row = ++s->arrivals & ((std::int64_t{1} << kRowBits) - 1);
  // Branch 2 and row 5 give 2 * 2^48 + 5 = 562949953421317, so the rows of branch 2 sort after
  // those of branch 1 and by arrival among themselves.
  sqlite3_result_int64(ctx, (sqlite3_value_int64(argv[0]) << kRowBits) | row);
}

}  // namespace embedded
