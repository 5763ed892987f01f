// Numbers and query semantics of the embedded database against the server's
// documented behaviour, through the embedded driver: each case gives a
// statement and the result the server gives (rows joined by "\n", cells by
// "|", as the sql tool prints them), or the ORA error it raises.
#include <gtest/gtest.h>

#include "data_access/CellValues.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"

namespace {

// Runs SQL through one embedded driver shared by the suite and compares the printed rows, or the
// ORA code, with an expected string. In most tests a case goes from expectAll, which fills in the
// row sources {V} and {G}, to run, which turns rows or a caught DatabaseError into one string, and
// then to a direct comparison or to expectCode. The numeric code travels beside that string in a
// static field, so it must be read before another statement fails. The tables are filled once, and
// the inserts made inside tests are expected to fail, so the tests share the same rows.
struct Case {
  const char* sql;
  const char* server;  // the server's result
};

// Three rows in the order 3, 1, 2 (the "view" of the ROWNUM cases), and the
// same with a group letter: (3, 'b'), (1, 'a'), (2, 'b').
const QString kView = "(select 3 x from dual union all select 1 from dual union all select 2 from dual)";
// Both sources are in parentheses so that they can stand in a FROM clause and take an alias, as in
// "{V} z". The ROWNUM cases depend on the order of the union's terms, so reordering them changes
// the expected results.
const QString kGroups =
    "(select 3 x, 'b' g from dual union all select 1, 'a' from dual union all select 2, 'b' from dual)";

class OracleNumbersTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The two tables filled here are read by later tests: the weights by
  // the SUM and AVG cases, the product by the blank-padding and duplicate-key cases.
  static void SetUpTestSuite() {
    driver_ = new data::EmbeddedDriver();
    data::ConnectionParams params;
    params.set("Database", ":memory:");
    params.set("User_Name", "ana");
    params.set("Password", "pw");
    params.set("Role_Password", "R1");
    driver_->open(params);
    driver_->prepare("SET ROLE KALMO_USER IDENTIFIED BY R1")->execute();
    // Summed as doubles these three weights give 0.6000000000000001, so the expected ".6" shows
    // that the sum was made in decimal.
    for (const char* weight : {"0.1", "0.2", "0.3"})
      driver_->prepare(QString("insert into kalmo_pec.pesagem_desossa (peso) values (%1)").arg(weight))->execute();
    driver_->prepare("insert into kalmo_ven.produto (sequencial_produto, descricao) values (1, 'Alcatra')")->execute();
  }
  static void TearDownTestSuite() {
    delete driver_;
    driver_ = nullptr;
  }

  // The rows, or "ERROR <message>".
  static std::string run(const QString& sql) {
    // Preparing, executing and fetching all sit inside the try, so an error counts the same at
    // whichever step it is raised. Exceptions of other types pass through and fail the test.
    try {
      auto st = driver_->prepare(sql);
      st->execute();
      QStringList rows;
      while (st->next()) {
        QStringList cells;
        for (int i = 0; i < st->columnCount(); ++i) cells << data::cellText(st->cell(i));
        rows << cells.join('|');
      }
      // A null cell prints as empty text, so one row with a single null gives the same empty
      // string as no rows at all. Cases that must tell them apart need a second column or a count,
      // as in "||0".
      return rows.join('\n').toStdString();
    } catch (const data::DatabaseError& e) {
      // Written only on failure: after a statement that succeeds it still holds the code of an
      // earlier one.
      lastCode_ = e.code();
      return "ERROR " + e.message().toStdString();
    }
  }

  // Whether the run failed with the error an "ORA-nnnnn" names.
  static void expectCode(const std::string& got, const char* server) {
    // The prefix is checked first because the code alone could be left over from an earlier
    // failure.
    EXPECT_EQ(got.rfind("ERROR ", 0), 0u) << got;
    // Takes the five digits after "ORA-": "ORA-01476" gives "01476", which stoi reads in base ten
    // as 1476.
    EXPECT_EQ(lastCode_, std::stoi(std::string(server).substr(4, 5))) << got;
  }

  static void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const QString sql = QString::fromUtf8(c.sql).replace("{G}", kGroups).replace("{V}", kView);
      SCOPED_TRACE(sql.toStdString());
      const std::string got = run(sql);
      // The expected text itself chooses the check: one that begins with "ORA-" is compared by
      // code only, whatever the rest of the message says. Any other text must equal the output
      // exactly, blanks and row order included.
      if (std::string(c.server).rfind("ORA-", 0) == 0) {
        expectCode(got, c.server);
      } else {
        EXPECT_EQ(got, c.server);
      }
    }
  }

  static data::EmbeddedDriver* driver_;
  static inline int lastCode_ = 0;
};
data::EmbeddedDriver* OracleNumbersTest::driver_ = nullptr;

// The operands are picked where doubles go wrong: 0.29 * 100 is just under 29 in binary and would
// truncate to 28, and 9007199254740993 is 2^53 + 1, which a double cannot hold.
// 9223372036854775807 is the largest signed 64-bit integer, so adding 1 must leave integer
// arithmetic. The big product has 39 digits but ends in two zeros, so its 37 significant digits
// are still exact.
TEST_F(OracleNumbersTest, ArithmeticIsDecimal) {
  expectAll({
      {"select 0.1 + 0.2, 1 - 0.9, 100 * 1.15, trunc(0.29 * 100), 0.1 * 3 from dual", ".3|.1|115|29|.3"},
      {"select 10 / 4, -7 / 2, 1 / 8, 2 * -0.5 from dual", "2.5|-3.5|.125|-1"},
      // Whole numbers stay exact to 38 digits.
      {"select 9007199254740993, 9007199254740993 + 0, 9223372036854775807 + 1 from dual",
       "9007199254740993|9007199254740993|9223372036854775808"},
      {"select 99999999999999999999999999999999999999 - 1, -9223372036854775807 - 2 from dual",
       "99999999999999999999999999999999999998|-9223372036854775809"},
      {"select 12345678901234567890 * 12345678901234567890 from dual", "152415787532388367501905199875019052100"},
      {"select 0.000001 * 0.000001, 123456789.123456789 * 1000 from dual", ".000000000001|123456789123.456789"},
      // Texts in arithmetic read as numbers.
      {"select '1.5' + 1, ' 2 ' * '.5' from dual", "2.5|1"},
      {"select 1 / 0 from dual", "ORA-01476"},
      {"select 'x' + 1 from dual", "ORA-01722"},
  });
}

// A zero before the decimal point is dropped, also when the number is joined to a text. 1e63 is a
// 1 and 63 zeros, exactly the 64 characters that still print as plain digits.
TEST_F(OracleNumbersTest, NumbersPrintAsTheServerPrintsThem) {
  expectAll({
      {"select 0.5, -0.25, 123.450, 1e20, 1.5e-7, 7 from dual", ".5|-.25|123.45|100000000000000000000|.00000015|7"},
      {"select 0.5 || '', to_char(-0.25), 12.0 || 'x' from dual", ".5|-.25|12x"},
      // Plain digits up to 64 characters.
      {"select 1e63 from dual", "1000000000000000000000000000000000000000000000000000000000000000"},
  });
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. MOD keeps the sign of its first
// argument and returns it unchanged for a zero divisor, while REMAINDER fails there. REMAINDER
// takes the nearest multiple: 11 - 4 * 3 is -1, and for 10 / 4 = 2.5 the tie goes to the even 2,
// leaving 2.
TEST_F(OracleNumbersTest, RoundingAndNumberFunctions) {
  expectAll({
      {"select round(1.005, 2), round(2.5), round(-2.5), round(15.193, 1), round(15.193, -1) from dual", "1.01|3|-3|15.2|20"},
      {"select trunc(15.79, 1), trunc(15.79, -1), trunc(-2.5), floor(-15.7), ceil(15.7) from dual", "15.7|10|-2|-16|16"},
      {"select round(1.5, 400), trunc(1.5, 400), round(1.5, -400) from dual", "1.5|1.5|0"},
      {"select mod(11, 4), mod(-11, 4), mod(11, 0), mod(0.3, 0.1), mod(7.5, 2) from dual", "3|-3|11|0|1.5"},
      {"select remainder(11, 4), remainder(10, 4), remainder(-11, 4) from dual", "-1|2|1"},
      {"select power(3, 2), power(2, 10), power(2, -2), power(4, 0.5), power(1.1, 2) from dual", "9|1024|.25|2|1.21"},
      {"select sqrt(16), sqrt(2.25), abs(-15), sign(-15), sign(0) from dual", "4|1.5|15|-1|0"},
      {"select sqrt(-1) from dual", "ORA-01428"},
      {"select power(-8, 0.5) from dual", "ORA-01428"},
      {"select remainder(1, 0) from dual", "ORA-01476"},
  });
}

// Over no rows SUM and AVG are null but COUNT is 0, hence "||0". The case with 9223372036854775807
// needs a sum that goes on past 64 bits instead of overflowing.
TEST_F(OracleNumbersTest, SumAndAvgAreDecimal) {
  expectAll({
      {"select sum(peso), avg(peso), min(peso), max(peso), count(peso) from kalmo_pec.pesagem_desossa", ".6|.2|.1|.3|3"},
      {"select sum(x), avg(x), sum(distinct x / x) from {V}", "6|2|1"},
      {"select sum(x) from (select 9223372036854775807 x from dual union all select 1 from dual)", "9223372036854775808"},
      {"select sum(x), avg(x), count(x) from {V} where x > 5", "||0"},
      {"select avg(x) from (select 1 x from dual union all select 2 from dual)", "1.5"},
  });
}

TEST_F(OracleNumbersTest, LongFractionsCompareAndSortAsNumbers) {
  // 1/3 and 1/7 have more digits than a double holds.
  const QString fractions = "(select 1/3 y from dual union all select 0.5 from dual union all select 1/7 from dual)";
  // The results are rounded to five places so that the cases test order and comparison, not how
  // many digits a quotient carries. With 1/3, 0.5 and 1/7 as rows, "y < 0.4" keeps two and
  // "between 0.2 and 0.4" keeps only 1/3. The last case needs 1/3 computed twice to compare equal.
  const std::vector<Case> cases = {
      {"select round(y, 5) from {F} order by y", ".14286\n.33333\n.5"},
      {"select round(y, 5) from {F} order by 1 desc", ".5\n.33333\n.14286"},
      {"select round(max(y), 5), round(min(y), 5) from {F}", ".5|.14286"},
      {"select count(*) from {F} where y < 0.4", "2"},
      {"select count(*) from {F} where y between 0.2 and 0.4", "1"},
      {"select round(greatest(1/3, 0.3, 1/7), 5), round(least(1/3, 0.3), 5) from dual", ".33333|.3"},
      {"select count(*) from {F} where y = 1/3", "1"},
  };
  // The loop of expectAll is repeated here because that method knows only {V} and {G}, and these
  // cases have their own source {F}.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string got = run(QString::fromUtf8(c.sql).replace("{F}", fractions));
    if (std::string(c.server).rfind("ORA-", 0) == 0) {
      expectCode(got, c.server);
    } else {
      EXPECT_EQ(got, c.server);
    }
  }
}

// Without FM the result is padded to the width of the model plus one place for the sign, so 0
// under '99.99' takes six characters. FM removes the padding and the trailing digits a 9 stands
// for, but keeps those of a 0: 123 under 'FM999.009' is "123.00". A number too wide gives only
// "#", three of them for '99'. In NLS_NUMERIC_CHARACTERS the decimal mark comes first and the
// group mark second.
TEST_F(OracleNumbersTest, NumberFormatModels) {
  expectAll({
      {"select to_char(0, '99.99'), to_char(0.1, '99.99'), to_char(-0.2, '99.99') from dual", "   .00|   .10|  -.20"},
      {"select to_char(0, '90.99'), to_char(0.1, '90.99'), to_char(-0.2, '90.99') from dual", "  0.00|  0.10| -0.20"},
      {"select to_char(0, '9999'), to_char(1, '9999'), to_char(123.456, '999.999'), to_char(-123.456, '999.999') from dual",
       "    0|    1| 123.456|-123.456"},
      {"select to_char(123.456, 'FM999.009'), to_char(123.45, 'FM999.009'), to_char(123, 'FM999.009') from dual",
       "123.456|123.45|123.00"},
      {"select to_char(123.45, 'FML999.99'), to_char(1234567890, '9999999999S'), to_char(12, 'S99') from dual",
       "$123.45|1234567890+|+12"},
      {"select to_char(485, '999MI'), to_char(-485, '999MI'), to_char(-485, '999PR'), to_char(1, 'FM999.99') from dual",
       "485 |485-|<485>|1."},
      {"select to_char(1234567.891, 'FM9G999G999D00'), to_char(0.5, 'FM0D0'), to_char(1234, '99') from dual",
       "1,234,567.89|0.5|###"},
      {"select to_char(-10000, 'L99G999D99MI', 'NLS_NUMERIC_CHARACTERS = '',.'' NLS_CURRENCY = ''AusDollars''') from dual",
       "AusDollars10.000,00-"},
      {"select to_char(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual", "1.234,50"},
      {"select to_char(1/3, 'FM0D000'), to_char(1234.5, 'TM') from dual", "0.333|1234.5"},
      {"select to_number('1,234.50', '9G999D99'), to_number('1.234,50', '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual",
       "1234.5|1234.5"},
      {"select to_number('$12.5', 'L99D9'), to_number('12-', '99MI'), to_number('<7>', '9PR'), to_number(' -3 ', '9') from dual",
       "12.5|-12|-7|-3"},
      {"select to_number('1234', '99') from dual", "ORA-01722"},
      {"select to_number('abc', '999') from dual", "ORA-01722"},
      {"select to_char(1, 'A9') from dual", "ORA-01481"},
      {"select to_char(1, '9', 'NLS_NUMERIC_CHARACTERS = ''x''') from dual", "ORA-12702"},
  });
}

// A row is tested with the next free number and uses it up only if it passes. So "rownum > 1"
// gives nothing: each row is tried as number 1 and refused. In "rownum = 2 or x = 1" over 3, 1, 2,
// the 3 fails as number 1, the 1 passes through x and takes that number, and the 2 passes as
// number 2. Numbers are given before ORDER BY sorts, so sorting first needs a subquery.
TEST_F(OracleNumbersTest, RownumNumbersTheRowsOfTheFromWhereStep) {
  expectAll({
      {"select count(*) from {V} where rownum <= 2", "2"},
      {"select x from {V} where rownum <= 2 order by x", "1\n3"},
      {"select distinct g from {G} where rownum <= 1 order by g", "b"},
      {"select g, count(*) from {G} where rownum <= 2 group by g order by g", "a|1\nb|1"},
      {"select x from {V} where rownum < 2.5", "3\n1"},
      {"select x from {V} where rownum <= 2.5", "3\n1"},
      {"select x from {V} where rownum = 1.5", ""},
      {"select x from {V} where rownum > 0", "3\n1\n2"},
      {"select x from {V} where rownum > 1", ""},
      {"select x from {V} where rownum between 1 and 2", "3\n1"},
      {"select x from {V} where rownum between 2 and 3", ""},
      {"select x from {V} where rownum <> 3", "3\n1"},
      {"select x from {V} where rownum = 2 or x = 1", "1\n2"},
      {"select x from {V} where rownum <= 1 or x = 2", "3\n2"},
      {"select x from {V} where not (rownum > 2)", "3\n1"},
      {"select max(rownum), count(*) from {V}", "3|3"},
      {"select rownum, x from {V} order by x", "2|1\n3|2\n1|3"},
      {"select rownum r, x from {V} where x > 1", "1|3\n2|2"},
      {"select x from (select x from {V} order by x) where rownum <= 2", "1\n2"},
      {"select (select y.x from {V} y where y.x > z.x and rownum = 1) from {V} z order by z.x", "3\n3\n"},
      {"select x from {V} where rownum <= 1 union all select x from {V} where rownum <= 1", "3\n3"},
      {"select x from {V} where mod(rownum, 2) = 0", "ORA-00900"},
  });
  // Bounds bound as parameters; a null bound passes no row.
  auto st = driver_->prepare("select x from " + kView + " where rownum <= :n");
  // One prepared statement serves both runs, so the second binding must replace the first: a bound
  // of 2 passes two rows, then null passes none.
  for (const auto& [bound, rows] : {std::pair{platform::Value(2), 2}, std::pair{platform::Value(), 0}}) {
    st->bind("n", bound, data::DataType::Double);
    st->execute();
    int n = 0;
    while (st->next()) ++n;
    EXPECT_EQ(n, rows);
  }
}

// Between literals the shorter one counts as filled with blanks, so 'a' and 'a  ' are equal and
// "<" finds no row. Against the column the blank counts, and 'Alcatra ' does not match the stored
// 'Alcatra'.
TEST_F(OracleNumbersTest, TextLiteralsCompareBlankPadded) {
  expectAll({
      {"select 1 from dual where 'a ' = 'a'", "1"},
      {"select 1 from dual where 'a ' in ('a', 'b')", "1"},
      {"select 1 from dual where 'a' < 'a  '", ""},
      {"select case when 'x  ' = 'x' then 1 else 0 end, case when ' ' = '  ' then 1 else 0 end from dual", "1|1"},
      // A VARCHAR2 column compares without padding.
      {"select count(*) from kalmo_ven.produto p where p.descricao = 'Alcatra '", "0"},
  });
}

// In GROUP BY a 1 is a constant, not a column position: "select count(*)" then has a single group
// of 3, and selecting x is refused because x is not grouped. In ORDER BY the same 1 does mean the
// first column.
TEST_F(OracleNumbersTest, GroupByRulesOfTheServer) {
  expectAll({
      {"select x, count(*) from {V}", "ORA-00937"},
      {"select rownum, count(*) from {V}", "ORA-00937"},
      {"select count(*) from {V} order by x", "ORA-00937"},
      {"select x, count(*) from {V} group by 1", "ORA-00979"},
      {"select count(*) from {V} group by 1", "3"},
      {"select g, x from {G} group by g", "ORA-00979"},
      {"select g from {G} group by g order by x", "ORA-00979"},
      {"select g from {G} group by g having x > 1", "ORA-00979"},
      {"select g, (select count(*) from dual where x > 0) from {G} group by g", "ORA-00979"},
      {"select x from {V} where count(*) > 1", "ORA-00934"},
      {"select distinct g from {G} order by x", "ORA-01791"},
      // What the server accepts.
      {"select g, count(*) from {G} group by g having count(*) > 1", "b|2"},
      {"select x + 1, count(*) from {V} group by x + 1 order by 1", "2|1\n3|1\n4|1"},
      {"select upper(g) u, sum(x) from {G} group by upper(g) order by u", "A|1\nB|5"},
      {"select distinct g from {G} order by g desc", "b\na"},
  });
}

// The types are checked over all branches, not just the one that would be taken: "case when 1 = 1
// then 1 else 'a' end" fails although its ELSE is never reached. A null literal goes with numbers
// in COALESCE but is refused as the first argument of NULLIF.
TEST_F(OracleNumbersTest, MixedTypesAreRefused) {
  expectAll({
      {"select coalesce(1, 'x') from dual", "ORA-00932"},
      {"select nullif(null, 1) from dual", "ORA-00932"},
      {"select case when 1 = 1 then 1 else 'a' end from dual", "ORA-00932"},
      {"select case 1 when 'a' then 1 end from dual", "ORA-00932"},
      {"select case when 1 = 1 then sysdate else 1 end from dual", "ORA-00932"},
      {"select coalesce(null, 2, 3), nullif(1, 2), case when 1 = 2 then 1 end from dual", "2|1|"},
  });
}

// The cases sit at the edges of the ranges: 1e125 is a valid number but ten times that is not, and
// 9999-12-31 is the last valid date. The closing check passes its length of 5 explicitly, since a
// string built from the literal alone would end at the NUL.
TEST_F(OracleNumbersTest, ServerErrorsInsteadOfWrongValues) {
  expectAll({
      {"select 1e300 * 1e300 from dual", "ORA-01426"},
      {"select 1e125 * 10 from dual", "ORA-01426"},
      {"select power(10, 200) from dual", "ORA-01426"},
      {"select sysdate + 1e10 from dual", "ORA-01841"},
      {"select DATE '9999-12-31' + 1 from dual", "ORA-01841"},
      {"select :x from dual", "ORA-01008"},
  });
  // A NUL inside a literal is a character like any other.
  EXPECT_EQ(run(QString("select length('a") + QChar(0) + "b'), 'a" + QChar(0) + "b' from dual"),
            std::string("3|a\0b", 5));
}

TEST_F(OracleNumbersTest, FailuresSpeakTheServersTerms) {
  // Key 1 was inserted when the suite was set up, so this insert must collide with it.
  const std::string duplicate = run("insert into kalmo_ven.produto (sequencial_produto) values (1)");
  EXPECT_EQ(duplicate, "ERROR ORA-00001: unique constraint (\"KALMO_VEN\".\"PRODUTO\".\"SEQUENCIAL_PRODUTO\") violated");
  EXPECT_EQ(lastCode_, 1);
  EXPECT_EQ(run("insert into kalmo_ven.produto (descricao) values ('x')"),
            "ERROR ORA-01400: cannot insert NULL into (\"KALMO_VEN\".\"PRODUTO\".\"SEQUENCIAL_PRODUTO\")");
  EXPECT_EQ(lastCode_, 1400);
  // More terms than SQLite joins in one compound statement.
  QStringList terms;
  // SQLite allows 500 terms in a compound select by default, so 600 makes it fail with an error of
  // its own.
  for (int i = 0; i < 600; ++i) terms << "select 1 from dual";
  const std::string internal = run(terms.join(" union all "));
  // No particular code is required here, only that the failure has the ORA form and that SQLite's
  // wording, "too many terms in compound SELECT", does not show through.
  EXPECT_EQ(internal.rfind("ERROR ORA-", 0), 0u) << internal;
  EXPECT_EQ(internal.find("compound"), std::string::npos) << internal;
  EXPECT_EQ(internal.find("SELECT"), std::string::npos) << internal;
}

}  // namespace
