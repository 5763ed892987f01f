// Calendar edges of the embedded database: days that exist under one leap
// year rule and not under another (29 February of 1900, 2000 and 2100), days
// beyond the end of their month, and day counts across 30 December 1899,
// where the module's day counts turn negative. The expected column is what
// the server answers: the rows ("|" between cells) or the start of its error.
#include <gtest/gtest.h>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

// Runs date statements against one fixture database and compares what comes back, rows or error
// code, with the text expected for each. Every test passes its list of cases to the same helper,
// which runs them in order, turns a thrown database error into its code and message, and records a
// mismatch without stopping, so one wrong case does not hide the later ones. The database is
// created before the first test and deleted after the last, and since the statements here only
// select, the tests can run in any order.
struct Case {
  const char* sql;
  const char* expected;  // rows, or "ORA-nnnnn..." for an error
};

class CalendarTest : public ::testing::Test {
 protected:
  // The smart pointer gives up ownership here, so the raw pointer must be deleted by
  // TearDownTestSuite.
  static void SetUpTestSuite() { db_ = fixtureDatabase().release(); }
  static void TearDownTestSuite() { delete db_; }

  static void expect(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      // All cases fail at the same two checks below, so the statement is attached to the failure
      // text to tell them apart.
      SCOPED_TRACE(c.sql);
      QString got;
      // Stays 0 when the statement gives rows, so a case that expects an error then fails with 0
      // against its code and shows the rows.
      int code = 0;
      try {
        got = rows(*db_, QString::fromUtf8(c.sql)).join('\n');
      } catch (const platform::DatabaseError& e) {
        // Keeping the message in the result means an unexpected error fails the row comparison
        // below with the server text in view.
        got = e.message();
        code = e.code();
      }
      const QString expected = QString::fromUtf8(c.expected);
      if (expected.startsWith("ORA-")) {
        // Only the five digits after the prefix count: "ORA-01839" gives "01839", read in base ten
        // as 1839. Any wording after them in the expected text would not be compared.
        EXPECT_EQ(code, expected.mid(4, 5).toInt()) << "got: " << got.toStdString();
      } else {
        EXPECT_EQ(got.toStdString(), c.expected);
      }
    }
  }
  static embedded::Database* db_;
};
// Null until SetUpTestSuite has run.
embedded::Database* CalendarTest::db_ = nullptr;

// The same missing day has a different code by each route: 29 February 1900 gives 1839 through
// to_date but 1847 as a date literal. Day 32 fits no month and gives 1847 through to_date as well.
// The case that adds 1 / 86400 adds one second, which takes 23:59:59 on 28 February 1900 straight
// to 1 March.
TEST_F(CalendarTest, LeapDaysAndMonthEndsThroughToDate) {
  expect({
      {"select to_date('29/02/1900', 'dd/mm/yyyy') from dual", "ORA-01839"},  // 1900 is no leap year
      {"select to_date('29/02/2000', 'dd/mm/yyyy') from dual", "29/02/2000 00:00:00"},
      {"select to_date('29/02/2100', 'dd/mm/yyyy') from dual", "ORA-01839"},
      {"select to_date('29/02/2024', 'dd/mm/yyyy') from dual", "29/02/2024 00:00:00"},
      {"select to_date('29/02/2023', 'dd/mm/yyyy') from dual", "ORA-01839"},
      {"select to_date('31/04/2024', 'dd/mm/yyyy') from dual", "ORA-01839"},
      {"select to_date('30/04/2024', 'dd/mm/yyyy') from dual", "30/04/2024 00:00:00"},
      {"select to_date('32/01/2024', 'dd/mm/yyyy') from dual", "ORA-01847"},
      {"select to_date('366 1900', 'ddd yyyy') from dual", "ORA-01848"},
      {"select to_date('366 2000', 'ddd yyyy') from dual", "31/12/2000 00:00:00"},
      {"select to_date('366 2100', 'ddd yyyy') from dual", "ORA-01848"},
      {"select to_date('1900-02-28 23:59:59', 'yyyy-mm-dd hh24:mi:ss') + 1 / 86400 from dual", "01/03/1900 00:00:00"},
      {"select date '2000-02-29' from dual", "29/02/2000 00:00:00"},
      {"select date '1900-02-29' from dual", "ORA-01847"},
      {"select date '2100-02-29' from dual", "ORA-01847"},
      {"select date '2024-04-31' from dual", "ORA-01847"},
      {"select date '2024-13-01' from dual", "ORA-01843"},
      {"select date '2024/01/01' from dual", "ORA-01861"},
  });
}

// From 30/12/1899 to 01/03/1900 is 2 days to 1 January, then 31 and 28, which makes 61; a leap
// 1900 would give 62. The 42 hours are 6 left on the 29th, 24 on the 30th and 12 on the 31st.
TEST_F(CalendarTest, DayCountsAcrossLeapDaysAndThe1899Boundary) {
  // If the time of day were counted away from zero on negative days, 29/12/1899 would be -1.25 at
  // 06:00 and -1.75 at 18:00. Plain arithmetic would then give +12 hours instead of -12, and
  // sorting would put 18:00 first. The last cases catch either slip.
  expect({
      {"select to_date('01/03/1900', 'dd/mm/yyyy') - to_date('28/02/1900', 'dd/mm/yyyy') from dual", "1"},
      {"select to_date('01/03/2000', 'dd/mm/yyyy') - to_date('28/02/2000', 'dd/mm/yyyy') from dual", "2"},
      {"select to_date('01/03/2100', 'dd/mm/yyyy') - to_date('28/02/2100', 'dd/mm/yyyy') from dual", "1"},
      {"select to_date('01/01/1901', 'dd/mm/yyyy') - to_date('01/01/1900', 'dd/mm/yyyy') from dual", "365"},
      {"select to_date('01/01/2001', 'dd/mm/yyyy') - to_date('01/01/2000', 'dd/mm/yyyy') from dual", "366"},
      {"select to_date('01/01/2101', 'dd/mm/yyyy') - to_date('01/01/2100', 'dd/mm/yyyy') from dual", "365"},
      {"select to_date('01/01/1900', 'dd/mm/yyyy') - to_date('31/12/1899', 'dd/mm/yyyy') from dual", "1"},
      {"select to_date('01/03/1900', 'dd/mm/yyyy') - to_date('30/12/1899', 'dd/mm/yyyy') from dual", "61"},
      {"select to_date('28/02/1900', 'dd/mm/yyyy') + 1, to_date('28/02/2000', 'dd/mm/yyyy') + 1, "
       "to_date('01/03/2100', 'dd/mm/yyyy') - 1 from dual",
       "01/03/1900 00:00:00|29/02/2000 00:00:00|28/02/2100 00:00:00"},
      {"select to_date('31/12/1899', 'dd/mm/yyyy') + 1, to_date('30/12/1899', 'dd/mm/yyyy') - 1 from dual",
       "01/01/1900 00:00:00|29/12/1899 00:00:00"},
      // Times of day on both sides of 30/12/1899 00:00.
      {"select to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi') + 0.5, to_date('30/12/1899 06:00', 'dd/mm/yyyy hh24:mi') - 0.5 "
       "from dual",
       "30/12/1899 06:00:00|29/12/1899 18:00:00"},
      // Differences in hours, so that they print as whole numbers.
      {"select (to_date('31/12/1899 12:00', 'dd/mm/yyyy hh24:mi') - to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi')) * 24, "
       "(to_date('01/01/1900 06:00', 'dd/mm/yyyy hh24:mi') - to_date('31/12/1899 18:00', 'dd/mm/yyyy hh24:mi')) * 24 from dual",
       "42|12"},
      {"select (to_date('29/12/1899 06:00', 'dd/mm/yyyy hh24:mi') - to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi')) * 24 from dual",
       "-12"},
      {"select trunc(to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi')), "
       "to_char(to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi') from dual",
       "29/12/1899 00:00:00|29/12/1899 18:00"},
      // Earlier in the day sorts first, also on days before 30/12/1899.
      {"select to_char(d, 'hh24:mi') from (select to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi') d from dual "
       "union all select to_date('29/12/1899 06:00', 'dd/mm/yyyy hh24:mi') from dual) order by d",
       "06:00\n18:00"},
  });
}

// add_months and a year interval treat the month end differently. add_months takes a last day to a
// last day, so 28/02/1900 plus 1200 months is 29/02/2000, while the interval keeps the day number:
// 28/02/1999 plus a year stays on the 28th, and 29/02/1896 plus four years fails because 1900 has
// no such day. The Julian numbers agree with the subtraction test: 2415080 - 2415019 = 61.
TEST_F(CalendarTest, DateFunctionsAtLeapYearEdges) {
  expect({
      {"select add_months(date '1900-01-31', 1), add_months(date '2000-01-31', 1), add_months(date '2100-01-31', 1) from dual",
       "28/02/1900 00:00:00|29/02/2000 00:00:00|28/02/2100 00:00:00"},
      // The last day of a month goes to the last day of the other month.
      {"select add_months(date '1900-02-28', 1200), add_months(date '2000-02-29', 1200), add_months(date '2000-02-29', 12) from dual",
       "29/02/2000 00:00:00|28/02/2100 00:00:00|28/02/2001 00:00:00"},
      {"select last_day(date '1900-02-01'), last_day(date '2000-02-01'), last_day(date '2100-02-01') from dual",
       "28/02/1900 00:00:00|29/02/2000 00:00:00|28/02/2100 00:00:00"},
      {"select date '1999-02-28' + interval '1' year from dual", "28/02/2000 00:00:00"},
      {"select date '2000-02-29' + interval '1' year from dual", "ORA-01839"},
      {"select date '1896-02-29' + interval '4' year from dual", "ORA-01839"},
      {"select months_between(date '1900-03-01', date '1900-02-01'), months_between(date '1900-03-31', date '1900-02-28') from dual",
       "1|1"},
      {"select to_char(date '1900-12-31', 'ddd'), to_char(date '2000-12-31', 'ddd'), to_char(date '2100-12-31', 'ddd') from dual",
       "365|366|365"},
      // Julian day numbers: 30/12/1899 is 2415019; 59 days after 01/01/1900 is 1 March.
      {"select to_char(date '1899-12-30', 'j'), to_char(date '1900-01-01', 'j'), to_date('2415080', 'j') from dual",
       "2415019|2415021|01/03/1900 00:00:00"},
  });
}

}  // namespace
