// Statements of any size end in a result or an ORA error, never a crash or a
// hang: long operator chains, deep nesting, long lists, and text results
// beyond the 4000 bytes of a character value of SQL.
#include <gtest/gtest.h>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

QString chain(const QString& term, const QString& op, int count) { return term + (op + term).repeated(count - 1); }

// How the statement failed: the error's code and message.
struct Failure {
  int code = 0;
  QString message = "no error";
};

Failure errorOf(embedded::Database& db, const QString& sql) {
  try {
    rows(db, sql);
  } catch (const platform::DatabaseError& e) {
    return {e.code(), e.message()};
  }
  return {};
}

TEST(OversizedStatementTest, LongAndDeepStatementsEndInAnOraError) {
  auto db = fixtureDatabase();
  const struct {
    QString sql;
    int code;
  } cases[] = {
      // Half a million terms: refused while parsing, the tree never deeper
      // than the bound.
      {"select " + chain("1", "+", 500000) + " from dual", 1706},
      {"select " + chain("'a'", "||", 500000) + " from dual", 1706},
      {"select 1 from dual where " + chain("1 = 1", " and ", 500000), 1706},
      {"select 1 from dual where " + chain("1 = 1", " or ", 500000), 1706},
      {"select " + QString("not ").repeated(500000) + "1 = 1 from dual", 1706},
      {"select " + QString("- ").repeated(500000) + "1 from dual", 1706},
      {"select " + QString("(").repeated(500000) + "1" + QString(")").repeated(500000) + " from dual", 1706},
      {"select " + QString("(select ").repeated(100000) + "1" + QString(" from dual)").repeated(100000) + " from dual", 1706},
      {"select " + QString("abs(").repeated(100000) + "1" + QString(")").repeated(100000) + " from dual", 1706},
      // Nesting within the bound that SQLite's own parser cannot take.
      {"select " + QString("abs(").repeated(60) + "1" + QString(")").repeated(60) + " from dual", 1706},
      // Lists: the server's bounds.
      {"select 1 from dual where 1 in (" + chain("1", ",", 1001) + ")", 1795},
      {"select decode(1" + QString(", 1").repeated(300) + ") from dual", 939},
      {"select " + chain("1", ",", 1001) + " from dual", 1792},
      {"select case" + QString(" when 1 = 2 then 1").repeated(40000) + " end from dual", 939},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.left(80).toStdString());
    const Failure f = errorOf(*db, c.sql);
    EXPECT_EQ(f.code, c.code) << f.message.toStdString();
  }
}

TEST(OversizedStatementTest, LongChainsWithinTheBoundRun) {
  auto db = fixtureDatabase();
  const struct {
    QString sql;
    QString expected;
  } cases[] = {
      {"select " + chain("1", " + ", 200) + " from dual", "200"},
      {"select " + chain("2", " * ", 40) + " - " + chain("1", " - ", 100) + " from dual", "1099511627676"},
      {"select length(" + chain("'ab'", " || ", 200) + ") from dual", "400"},
      {"select count(*) from dual where " + chain("1 = 2", " or ", 200) + " or 1 = 1", "1"},
      {"select count(*) from dual where " + chain("1 = 1", " and ", 200), "1"},
      {"select count(*) from dual where 1 in (" + chain("1", ",", 1000) + ")", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.left(80).toStdString());
    EXPECT_EQ(rows(*db, c.sql).join('\n'), c.expected);
  }
}

// A character value holds at most 4000 bytes. The server cuts a longer
// result of a character function there without an error, but refuses a
// longer concatenation with ORA-01489.
TEST(OversizedStatementTest, TextResultsStopAtTheCharacterLimit) {
  auto db = fixtureDatabase();
  EXPECT_EQ(rows(*db, "select length(rpad('x', 1e8, 'y')), length(lpad('x', 1e9)), length(rpad('x', 1e30, 'ab')), length(lpad('x', -5)), "
                      "substr(lpad('x', 5000, 'y'), -1), substr(lpad('x', 4000, 'y'), -1), length(lpad('x', 3000, 'é')) from dual")
                .join('\n')
                .toStdString(),
            "4000|4000|4000||y|x|2000");
  EXPECT_EQ(rows(*db, "select length(replace(rpad('x', 4000, 'x'), 'x', 'xx')), length(translate(rpad('a', 4000, 'a'), 'a', 'é')), "
                      "length(upper(rpad('ß', 4000, 'ß'))), length(rpad('x', 2000, 'y') || rpad('x', 2000, 'y')) from dual")
                .join('\n')
                .toStdString(),
            "4000|2000|4000|4000");
  const char* const tooLong[] = {
      "select rpad('x', 3000, 'y') || rpad('x', 3000, 'y') from dual",
      "select concat(rpad('x', 4000), 'y') from dual",
      ("select listagg(rpad('x', 1000, 'x')) within group (order by 1) from "
       "(select 1 from dual union all select 2 from dual union all select 3 from dual union all select 4 from dual union all select 5 from dual)"),
  };
  for (const char* sql : tooLong) {
    SCOPED_TRACE(sql);
    const Failure f = errorOf(*db, sql);
    EXPECT_EQ(f.code, 1489) << f.message.toStdString();
  }
  // A date format whose names grow the text past a character value.
  EXPECT_EQ(errorOf(*db, "select to_char(sysdate, rpad('MONTH', 4000, 'MONTH')) from dual").code, 1801);
}

}  // namespace
