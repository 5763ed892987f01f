/*
 * Answers three questions about a function name or id from fixed tables: what the function is and
 * how many arguments it takes, whether it is known but not carried, and whether it needs an
 * analytic clause. The first two look up by exact text, so a caller has to pass the name in upper
 * case, with schema and package joined by dots where there are any. The tables are built on first
 * use and do not change afterwards.
 */
#include "embedded_db/sql/OracleFunctions.h"

#include <QHash>
#include <QSet>

namespace embedded {

// The pointer leads into a static table and stays valid after the call, so a caller may keep it
// but does not own it.
const FunctionInfo* oracleFunction(const QString& name) {
  // The fields are id, fewest arguments, most arguments and whether it aggregates. The counts
  // follow the tree that the parser builds: COUNT allows 0 because COUNT(*) sets a flag and adds
  // no argument, EXTRACT takes 1 because its field is kept as text, and LISTAGG does not count its
  // WITHIN GROUP ordering.
  static const QHash<QString, FunctionInfo> table = {
      {"NVL", {Function::Nvl, 2, 2, false}},
      {"NVL2", {Function::Nvl2, 3, 3, false}},
      {"COALESCE", {Function::Coalesce, 1, -1, false}},
      {"NULLIF", {Function::NullIf, 2, 2, false}},
      {"DECODE", {Function::Decode, 3, -1, false}},
      {"TRUNC", {Function::Trunc, 1, 2, false}},
      {"ROUND", {Function::Round, 1, 2, false}},
      {"TO_CHAR", {Function::ToChar, 1, 3, false}},
      {"TO_DATE", {Function::ToDate, 1, 3, false}},
      {"TO_NUMBER", {Function::ToNumber, 1, 3, false}},
      {"SUBSTR", {Function::Substr, 2, 3, false}},
      {"TRIM", {Function::Trim, 1, 2, false}},
      {"LTRIM", {Function::LTrim, 1, 2, false}},
      {"RTRIM", {Function::RTrim, 1, 2, false}},
      {"UPPER", {Function::Upper, 1, 1, false}},
      {"LOWER", {Function::Lower, 1, 1, false}},
      {"LENGTH", {Function::Length, 1, 1, false}},
      {"INSTR", {Function::Instr, 2, 4, false}},
      {"REPLACE", {Function::Replace, 2, 3, false}},
      {"LPAD", {Function::LPad, 2, 3, false}},
      {"RPAD", {Function::RPad, 2, 3, false}},
      {"CONCAT", {Function::Concat, 2, 2, false}},
      {"ABS", {Function::Abs, 1, 1, false}},
      {"MOD", {Function::Mod, 2, 2, false}},
      {"FLOOR", {Function::Floor, 1, 1, false}},
      {"CEIL", {Function::Ceil, 1, 1, false}},
      {"SIGN", {Function::Sign, 1, 1, false}},
      {"GREATEST", {Function::Greatest, 1, -1, false}},
      {"LEAST", {Function::Least, 1, -1, false}},
      {"POWER", {Function::Power, 2, 2, false}},
      {"SQRT", {Function::Sqrt, 1, 1, false}},
      {"REMAINDER", {Function::Remainder, 2, 2, false}},
      {"COUNT", {Function::Count, 0, 1, true}},
      {"SUM", {Function::Sum, 1, 1, true}},
      {"AVG", {Function::Avg, 1, 1, true}},
      {"MIN", {Function::Min, 1, 1, true}},
      {"MAX", {Function::Max, 1, 1, true}},
      {"TRANSLATE", {Function::Translate, 3, 3, false}},
      {"INITCAP", {Function::Initcap, 1, 1, false}},
      {"CHR", {Function::Chr, 1, 1, false}},
      {"ASCII", {Function::Ascii, 1, 1, false}},
      {"ADD_MONTHS", {Function::AddMonths, 2, 2, false}},
      {"MONTHS_BETWEEN", {Function::MonthsBetween, 2, 2, false}},
      {"LAST_DAY", {Function::LastDay, 1, 1, false}},
      {"NEXT_DAY", {Function::NextDay, 2, 2, false}},
      {"EXTRACT", {Function::Extract, 1, 1, false}},
      {"ROW_NUMBER", {Function::RowNumber, 0, 0, false}},
      {"RANK", {Function::Rank, 0, 0, false}},
      {"DENSE_RANK", {Function::DenseRank, 0, 0, false}},
      {"LAG", {Function::Lag, 1, 3, false}},
      {"LEAD", {Function::Lead, 1, 3, false}},
      {"FIRST_VALUE", {Function::FirstValue, 1, 1, false}},
      {"LAST_VALUE", {Function::LastValue, 1, 1, false}},
      {"NTILE", {Function::Ntile, 1, 1, false}},
      {"LISTAGG", {Function::Listagg, 1, 2, true}},
      {"KALMO.PKG_KALMO.GET_EMPRESA", {Function::GetEmpresa, 0, 0, false}},
      {"KALMO.PERMISSAO_EMPRESA", {Function::PermissaoEmpresa, 1, 1, false}},
  };
  // constFind leaves the table as it is for an unknown name, where the index operator of a
  // changeable hash would insert an entry.
  const auto it = table.constFind(name);
  return it == table.constEnd() ? nullptr : &*it;
}

// A caller can use this after oracleFunction() has returned null, to tell a function that is not
// carried from a name that means nothing.
bool unsupportedOracleFunction(const QString& name) {
  // None of these names is also in the table above. A function that gains support has to move from
  // this set to that table, with its argument counts.
  static const QSet<QString> names = {
      "REGEXP_LIKE", "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "REGEXP_COUNT", "TO_TIMESTAMP",
      "TO_TIMESTAMP_TZ", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "TO_DSINTERVAL", "TO_YMINTERVAL", "SOUNDEX", "DUMP",
      "VSIZE", "SYS_CONTEXT", "USERENV", "SYS_GUID", "RAWTOHEX", "HEXTORAW", "XMLAGG", "XMLELEMENT", "JSON_VALUE",
      "JSON_QUERY", "JSON_OBJECT", "JSON_ARRAYAGG", "WM_CONCAT", "COLLECT", "STDDEV", "VARIANCE", "MEDIAN",
      "PERCENTILE_CONT", "PERCENTILE_DISC", "CUME_DIST", "PERCENT_RANK", "RATIO_TO_REPORT", "NTH_VALUE", "LNNVL",
      "NANVL", "BITAND", "WIDTH_BUCKET", "NLS_UPPER", "NLS_LOWER", "NLS_INITCAP", "NLSSORT", "CONVERT", "ASCIISTR",
      "UNISTR", "SUBSTRB", "LENGTHB", "INSTRB", "NEW_TIME", "FROM_TZ", "SESSIONTIMEZONE", "DBTIMEZONE", "CORR",
      "COVAR_POP", "COVAR_SAMP", "REGR_SLOPE", "GROUPING", "GROUPING_ID", "ORA_HASH", "STANDARD_HASH",
  };
  return names.contains(name);
}

// SUM, COUNT and the other aggregates give false, because they can also stand without an OVER
// clause. The functions listed here have their aggregate flag false in the table.
bool isAnalyticOnly(Function f) {
  switch (f) {
    case Function::RowNumber: case Function::Rank: case Function::DenseRank: case Function::Lag: case Function::Lead:
    case Function::FirstValue: case Function::LastValue: case Function::Ntile:
      return true;
    // A new function that exists only with OVER has to be added to the cases above, or it passes
    // for an ordinary one.
    default:
      return false;
  }
}

}  // namespace embedded
