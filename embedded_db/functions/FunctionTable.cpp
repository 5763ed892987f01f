/*
 * Keeps one constant table of SQL functions and answers three needs from it: registering the
 * functions on a connection, telling whether a query's result may be cached, and telling whether
 * two connections would get the same result. Registration walks the rows and picks the SQLite call
 * by which function pointers a row has set. The two questions look a name up by linear scan and
 * judge by the row found, so a name absent from the table gets false from both.
 */
#include "embedded_db/functions/FunctionTable.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

#include "embedded_db/functions/Aggregates.h"
#include "embedded_db/functions/DateFunctions.h"
#include "embedded_db/functions/NumberFunctions.h"
#include "embedded_db/functions/RownumFunctions.h"
#include "embedded_db/functions/SqlFunctions.h"
#include "embedded_db/functions/TextFunctions.h"

namespace embedded {
namespace {

using D = Depends;

// The initializers are positional: name, arity, dependence, call, step, final, value, inverse.
// Aggregates therefore write nullptr in the call place before their step. A name with several
// arities has a row for each, and those rows must agree on the dependence, because lookup by name
// stops at the first. ora_trunc counts as reading the clock because its argument may turn out to
// be a date.
constexpr SqlFunction kFunctions[] = {
    // Conversions and TRUNC of either kind of value.
    {"ora_to_char", 1, D::Arguments, fnToChar},
    {"ora_to_char", 2, D::Arguments, fnToChar},
    {"ora_trunc", 1, D::Clock, fnTrunc},
    {"ora_trunc", 2, D::Clock, fnTrunc},
    // The session's server functions.
    {"ora_user", 0, D::Session, fnUser},
    {"ora_sysdate", 0, D::Clock, fnSysdate},
    {"ora_get_empresa", 0, D::Session, fnGetEmpresa},
    {"ora_permissao_empresa", 1, D::Session, fnPermissaoEmpresa},
    // The one-row check of scalar subqueries.
    {"ora_too_many_rows", 0, D::Rows, fnTooManyRows},
    // The hidden key of ordered queries whose ties keep their arrival order.
    {"ora_arrival", 1, D::Rows, fnArrival},
    // Texts.
    {"ora_concat", -1, D::Arguments, fnConcat},
    {"ora_substr", 2, D::Arguments, fnSubstr},
    {"ora_substr", 3, D::Arguments, fnSubstr},
    {"ora_trim", 1, D::Arguments, fnTrim},
    {"ora_ltrim", 1, D::Arguments, fnLTrim},
    {"ora_ltrim", 2, D::Arguments, fnLTrim},
    {"ora_rtrim", 1, D::Arguments, fnRTrim},
    {"ora_rtrim", 2, D::Arguments, fnRTrim},
    {"ora_upper", 1, D::Arguments, fnUpper},
    {"ora_lower", 1, D::Arguments, fnLower},
    {"ora_length", 1, D::Arguments, fnLength},
    {"ora_instr", 2, D::Arguments, fnInstr},
    {"ora_instr", 3, D::Arguments, fnInstr},
    {"ora_instr", 4, D::Arguments, fnInstr},
    {"ora_replace", 2, D::Arguments, fnReplace},
    {"ora_replace", 3, D::Arguments, fnReplace},
    {"ora_lpad", 2, D::Arguments, fnLPad},
    {"ora_lpad", 3, D::Arguments, fnLPad},
    {"ora_rpad", 2, D::Arguments, fnRPad},
    {"ora_rpad", 3, D::Arguments, fnRPad},
    {"ora_trim_from", 3, D::Arguments, fnTrimFrom},
    {"ora_initcap", 1, D::Arguments, fnInitcap},
    {"ora_translate", 3, D::Arguments, fnTranslate},
    {"ora_chr", 1, D::Arguments, fnChr},
    {"ora_ascii", 1, D::Arguments, fnAscii},
    {"ora_listagg", -1, D::Rows, nullptr, listaggStep, listaggFinal, listaggValue, listaggInverse},
    // Dates.
    {"ora_date", 1, D::Clock, fnDate},
    {"ora_to_date", 1, D::Clock, fnToDate},
    {"ora_to_date", 2, D::Clock, fnToDate},
    {"ora_to_date", 3, D::Clock, fnToDate},
    {"ora_date_add", 2, D::Clock, fnDateAdd},
    {"ora_date_diff", 2, D::Clock, fnDateDiff},
    {"ora_trunc_date", 1, D::Clock, truncDate},
    {"ora_trunc_date", 2, D::Clock, truncDate},
    {"ora_round_date", 1, D::Clock, fnRoundDate},
    {"ora_round_date", 2, D::Clock, fnRoundDate},
    {"ora_to_char_date", 1, D::Clock, fnToCharDate},
    {"ora_to_char_date", 2, D::Clock, fnToCharDate},
    {"ora_to_char_date", 3, D::Clock, fnToCharDate},
    {"ora_add_months", 2, D::Clock, fnAddMonths},
    {"ora_add_interval", 2, D::Clock, fnAddInterval},
    {"ora_months_between", 2, D::Clock, fnMonthsBetween},
    {"ora_last_day", 1, D::Clock, fnLastDay},
    {"ora_next_day", 2, D::Clock, fnNextDay},
    {"ora_extract", 2, D::Clock, fnExtract},
    // Numbers, in decimal.
    {"ora_num", 1, D::Arguments, fnNum},
    {"ora_arith", -1, D::Arguments, fnArith},
    {"ora_div", 2, D::Arguments, fnDiv},
    {"ora_neg", 1, D::Arguments, fnNeg},
    {"ora_round", 1, D::Arguments, fnRound},
    {"ora_round", 2, D::Arguments, fnRound},
    {"ora_trunc_num", 1, D::Arguments, truncNumber},
    {"ora_trunc_num", 2, D::Arguments, truncNumber},
    {"ora_mod", 2, D::Arguments, fnMod},
    {"ora_remainder", 2, D::Arguments, fnRemainder},
    {"ora_power", 2, D::Arguments, fnPower},
    {"ora_floor", 1, D::Arguments, fnFloor},
    {"ora_ceil", 1, D::Arguments, fnCeil},
    {"ora_abs", 1, D::Arguments, fnAbs},
    {"ora_sign", 1, D::Arguments, fnSign},
    {"ora_sqrt", 1, D::Arguments, fnSqrt},
    {"ora_to_char_num", 2, D::Arguments, fnToCharNumber},
    {"ora_to_char_num", 3, D::Arguments, fnToCharNumber},
    {"ora_to_number", 2, D::Arguments, fnToNumber},
    {"ora_to_number", 3, D::Arguments, fnToNumber},
    {"ora_key", 1, D::Arguments, fnKey},
    {"ora_unkey", 1, D::Arguments, fnUnkey},
    {"ora_sum", 1, D::Rows, nullptr, sumStep, sumValue, sumValue, sumInverse},
    {"ora_avg", 1, D::Rows, nullptr, sumStep, avgValue, avgValue, sumInverse},
    // ROWNUM.
    {"ora_rownum_limit", -1, D::Arguments, fnRownumLimit},
    {"ora_rownum", -1, D::Rows, nullptr, rownumStep, rownumFinal, rownumValue, rownumInverse},
    // SQLite's own, as the writer uses them.
    {"coalesce", -1, D::Arguments},
    {"nullif", 2, D::Arguments},
    {"iif", 3, D::Arguments},
    {"like", -1, D::Arguments},
    {"count", -1, D::Rows},
    {"min", -1, D::Rows},
    {"max", -1, D::Rows},
    {"row_number", 0, D::Rows},
    {"rank", 0, D::Rows},
    {"dense_rank", 0, D::Rows},
    {"ntile", 1, D::Rows},
    {"lag", -1, D::Rows},
    {"lead", -1, D::Rows},
    {"first_value", 1, D::Rows},
    {"last_value", 1, D::Rows},
};

// The table's entry of the function (named as SQLite names it, in any
// letter case), or null.
const SqlFunction* findSqlFunction(std::string_view name) {
  // Only the argument is folded, as the table's names are already in lower case.
  std::string lower(name);
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
  // above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Arity plays no part in the match: "ORA_SUBSTR" becomes "ora_substr" and yields the row for two
  // arguments, even for a call with three.
  for (const SqlFunction& f : kFunctions)
    if (lower == f.name) return &f;
  return nullptr;
}

}  // namespace

// The span views a constant with static storage, so callers may hold it for as long as the program
// runs.
std::span<const SqlFunction> sqlFunctions() { return kFunctions; }

// The state pointer goes to SQLite as user data with no destructor, so it stays the caller's to
// free.
void registerSqlFunctions(sqlite3* db, SessionState* state) {
  for (const SqlFunction& f : kFunctions) {
    // ora_too_many_rows takes no arguments, so if flagged deterministic it could be evaluated once
    // instead of for each row; rows marked Rows therefore go without the flag. ora_sysdate keeps
    // it, which gives one time for the whole statement.
    const int flags = SQLITE_UTF8 | (f.depends == Depends::Rows ? 0 : SQLITE_DETERMINISTIC);
    // The order of the tests matters. A window function such as ora_sum also has a step, so value
    // is tested before step; otherwise it would become a plain aggregate and be refused with OVER.
    // Rows without pointers, such as coalesce, match no branch and leave SQLite's own function in
    // place.
    if (f.call)
      sqlite3_create_function_v2(db, f.name, f.arity, flags, state, f.call, nullptr, nullptr, nullptr);
    else if (f.value)
      sqlite3_create_window_function(db, f.name, f.arity, flags, state, f.step, f.final, f.value, f.inverse, nullptr);
    else if (f.step)
      sqlite3_create_function_v2(db, f.name, f.arity, flags, state, nullptr, f.step, f.final, nullptr);
  }
}

bool resultMayBeKept(std::string_view name) {
  const SqlFunction* f = findSqlFunction(name);
  // The judgement is by name, not by arguments: ora_to_date is refused even when its text gives a
  // full date, while ora_user is accepted.
  return f && f->depends != Depends::Clock;
}

bool sameOnEveryConnection(std::string_view name) {
  const SqlFunction* f = findSqlFunction(name);
  // Compares the table's spelling, not the caller's, so "ORA_SYSDATE" is recognized too; the
  // string_view makes it a comparison of characters instead of pointers. ora_add_months gets true
  // here although resultMayBeKept refuses it.
  return f && std::string_view(f->name) != "ora_sysdate";
}

}  // namespace embedded
