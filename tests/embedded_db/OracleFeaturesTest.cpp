// Oracle features of the embedded database, group by group: each case runs
// one statement and compares its rows with the result the server documents
// for it (rows joined by "\n", cells by "|", dates as dd/mm/yyyy hh:mm:ss).
// Statements the server refuses, or that the embedded database does not
// carry, must fail with the ORA error named beside them.
#include <gtest/gtest.h>

#include <QDate>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

struct Case {
  const char* sql;
  const char* expected;
};

struct Failure {
  const char* sql;
  int code;                       // the server's error code
  const char* message = nullptr;  // the start of the message, where it matters
};

// Three groups of values for the analytic and join cases: g, x.
const char* const kValues =
    "with v as (select 'a' g, 1 x from dual union all select 'a', 2 from dual union all select 'a', 2 from dual "
    "union all select 'b', 5 from dual union all select 'b', null from dual) ";
// Two tables to join: a has ids 1, 2, 3; b has 1 (x), 3 (y) and 3 (z).
const char* const kJoined =
    "with a as (select 1 id from dual union all select 2 from dual union all select 3 from dual), "
    "b as (select 1 id, 'x' v from dual union all select 3, 'y' from dual union all select 3, 'z' from dual), "
    "c as (select 'x' v, 10 w from dual union all select 'z', 30 from dual) ";

class OracleFeaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db_ = fixtureDatabase().release(); }
  static void TearDownTestSuite() { delete db_; }

  static void expectRows(const Case* cases, size_t count, const char* prefix = "") {
    for (size_t i = 0; i < count; ++i) {
      const QString sql = QString::fromUtf8(prefix) + QString::fromUtf8(cases[i].sql);
      SCOPED_TRACE(sql.toStdString());
      QStringList got;
      try {
        got = rows(*db_, sql);
      } catch (const platform::DatabaseError& e) {
        ADD_FAILURE() << e.message().toStdString();
        continue;
      }
      EXPECT_EQ(got.join('\n').toStdString(), std::string(cases[i].expected));
    }
  }

  static void expectErrors(const Failure* cases, size_t count, const char* prefix = "") {
    for (size_t i = 0; i < count; ++i) {
      const QString sql = QString::fromUtf8(prefix) + QString::fromUtf8(cases[i].sql);
      SCOPED_TRACE(sql.toStdString());
      try {
        rows(*db_, sql);
        ADD_FAILURE() << "no error";
      } catch (const platform::DatabaseError& e) {
        EXPECT_EQ(e.code(), cases[i].code) << e.message().toStdString();
        if (cases[i].message) {
          EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(cases[i].message))) << e.message().toStdString();
        }
      }
    }
  }

  static embedded::Database* db_;
};
embedded::Database* OracleFeaturesTest::db_ = nullptr;

template <size_t N>
constexpr size_t countOf(const Case (&)[N]) { return N; }
template <size_t N>
constexpr size_t countOf(const Failure (&)[N]) { return N; }

TEST_F(OracleFeaturesTest, DateFormatModels) {
  const Case cases[] = {
      // FM drops the leading zeros and the blanks that pad names.
      {"select to_char(date '2024-03-05', 'fmDD/MM/YYYY'), to_char(date '2024-03-05', 'DD/MM/YYYY') from dual", "5/3/2024|05/03/2024"},
      {"select to_char(to_date('2024-03-05 09:05:07', 'YYYY-MM-DD HH24:MI:SS'), 'fmHH24:MI:SS') from dual", "9:5:7"},
      // Names in the session's language (Portuguese), padded to the longest
      // name, in the letter case of the element.
      {"select '[' || to_char(date '2024-03-05', 'MONTH') || ']', to_char(date '2024-03-05', 'fmDay, DD \"de\" fmMonth') from dual",
       "[MARÇO    ]|Terça-Feira, 5 de Março    "},
      {"select to_char(date '2024-03-09', 'DY dy Mon') from dual", "SÁB sáb Mar"},
      // The NLS argument picks the language.
      {"select to_char(date '2024-03-05', 'Dy Mon fmMonth', 'NLS_DATE_LANGUAGE = AMERICAN') from dual", "Tue Mar March"},
      {"select to_char(date '2024-03-05', 'DAY', 'nls_date_language = ''BRAZILIAN PORTUGUESE''') from dual", "TERÇA-FEIRA  "},
      // Week, day of year, quarter, Julian day, day of week (Sunday is 1).
      {"select to_char(date '2024-12-30', 'IW IYYY WW DDD Q D') from dual", "01 2025 53 365 4 2"},
      {"select to_char(date '2000-01-01', 'J'), to_char(date '2024-03-01', 'DDTH DDth') from dual", "2451545|01ST 01st"},
      {"select to_char(to_date('2024-03-05 15:00', 'YYYY-MM-DD HH24:MI'), 'HH:MI AM HH12 A.M.') from dual", "03:00 PM 03 P.M."},
      // Reading names, Julian days, days of the year.
      {"select to_date('05-MAR-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = AMERICAN'), to_date('5 de março de 2024', 'DD \"de\" MONTH \"de\" YYYY') from dual",
       "05/03/2024 00:00:00|05/03/2024 00:00:00"},
      {"select to_date('2451545', 'J'), to_date('2024 060', 'YYYY DDD'), to_char(to_date('12:30 PM', 'HH:MI AM'), 'HH24:MI'), "
       "to_char(to_date('12:30 a.m.', 'HH:MI AM'), 'HH24:MI') from dual",
       "01/01/2000 00:00:00|29/02/2024 00:00:00|12:30|00:30"},
      {"select to_date('05/03/2024', 'DD/MM/YYYY HH24:MI:SS'), to_date('5/3/2024', 'DD/MM/YYYY'), to_date('05/03/2024', 'DD/MM/RR'), "
       "to_date('05/03/95', 'DD/MM/RR') from dual",
       "05/03/2024 00:00:00|05/03/2024 00:00:00|05/03/2024 00:00:00|05/03/1995 00:00:00"},
  };
  expectRows(cases, countOf(cases));

  // A year alone: the 1st of the current month of that year.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(rows(*db_, "select to_date('2024', 'YYYY') from dual").join("").toStdString(),
            QDate(2024, today.month(), 1).toString("dd/MM/yyyy").toStdString() + " 00:00:00");

  const Failure failures[] = {
      {"select to_date('13:00', 'HH:MI') from dual", 1849},
      {"select to_date('24:00', 'HH24:MI') from dual", 1850},
      {"select to_date('10:60', 'HH24:MI') from dual", 1851},
      {"select to_date('31/02/2024', 'DD/MM/YYYY') from dual", 1839},
      {"select to_date('32/01/2024', 'DD/MM/YYYY') from dual", 1847},
      {"select to_date('05/13/2024', 'DD/MM/YYYY') from dual", 1843},
      {"select to_date('FOO 2024', 'MON YYYY') from dual", 1843},
      {"select to_date('2', 'Q') from dual", 1820},
      {"select to_date('05/03/2024 x', 'DD/MM/YYYY') from dual", 1830},
      {"select to_date('05/MM/2024', 'DD/MM/YYYY') from dual", 1858},
      {"select to_char(sysdate, 'DD XYZ') from dual", 1821},
      // Elements not carried are named, not read as shorter ones (Y + "EAR").
      {"select to_char(sysdate, 'fmDD Year') from dual", 1821, "ORA-01821: date format not recognized: YEAR"},
      {"select to_char(sysdate, 'DD', 'NLS_DATE_LANGUAGE = KLINGON') from dual", 12702},
  };
  expectErrors(failures, countOf(failures));
}

TEST_F(OracleFeaturesTest, DateFunctions) {
  const Case cases[] = {
      // ADD_MONTHS: the last day of a month, or a day the new month lacks,
      // gives the last day of the new month.
      {"select add_months(date '2024-01-31', 1), add_months(date '2024-02-29', 1), add_months(date '2024-03-15', -13) from dual",
       "29/02/2024 00:00:00|31/03/2024 00:00:00|15/02/2023 00:00:00"},
      // MONTHS_BETWEEN: whole months for the same day or two last days,
      // otherwise the rest over 31-day months.
      {"select months_between(date '2024-03-31', date '2024-02-29'), round(months_between(date '1995-02-02', date '1995-01-01'), 8), "
       "months_between(date '2024-01-15', date '2024-03-15') from dual",
       "1|1.03225806|-2"},
      {"select last_day(date '2024-02-10'), next_day(date '2024-03-05', 'SEGUNDA'), next_day(date '2024-03-04', 'seg') from dual",
       "29/02/2024 00:00:00|11/03/2024 00:00:00|11/03/2024 00:00:00"},
      {"select extract(year from date '2024-03-05'), extract(month from date '2024-03-05'), extract(day from date '2024-03-05') from dual",
       "2024|3|5"},
      // ROUND: from July, from the 16th, from noon.
      {"select round(date '2024-07-01', 'YYYY'), round(date '2024-06-30', 'YEAR'), round(date '2024-03-16', 'MM'), round(date '2024-03-15', 'MON'), "
       "round(to_date('2024-03-05 12:00', 'YYYY-MM-DD HH24:MI')) from dual",
       "01/01/2025 00:00:00|01/01/2024 00:00:00|01/04/2024 00:00:00|01/03/2024 00:00:00|06/03/2024 00:00:00"},
      {"select round(date '2024-05-16', 'Q'), round(date '2024-05-15', 'Q'), round(to_date('2024-03-05 10:30', 'YYYY-MM-DD HH24:MI'), 'HH') from dual",
       "01/07/2024 00:00:00|01/04/2024 00:00:00|05/03/2024 11:00:00"},
      // TRUNC to the quarter, the year, the hour, the minute, the ISO week
      // (Monday).
      {"select trunc(date '2024-05-17', 'Q'), trunc(date '1992-10-27', 'YEAR'), trunc(to_date('2024-03-05 13:45:30', 'YYYY-MM-DD HH24:MI:SS'), 'HH24'), "
       "trunc(to_date('2024-03-05 13:45:30', 'YYYY-MM-DD HH24:MI:SS'), 'MI'), trunc(date '2024-03-10', 'IW') from dual",
       "01/04/2024 00:00:00|01/01/1992 00:00:00|05/03/2024 13:00:00|05/03/2024 13:45:00|04/03/2024 00:00:00"},
      // Interval literals added to dates.
      {"select date '2024-01-15' + interval '1' month, date '2024-01-30' + interval '1 12:00:00' day to second, "
       "date '2024-01-30' - interval '2' hour, date '2024-01-30' + interval '1-2' year to month, date '2024-01-30' + interval '90' minute, "
       "date '2024-01-30' + interval '100' day(3) from dual",
       "15/02/2024 00:00:00|31/01/2024 12:00:00|29/01/2024 22:00:00|30/03/2025 00:00:00|30/01/2024 01:30:00|09/05/2024 00:00:00"},
  };
  expectRows(cases, countOf(cases));

  const Failure failures[] = {
      // A year-month interval does not clamp the day, unlike ADD_MONTHS.
      {"select date '2024-01-31' + interval '1' month from dual", 1839},
      // A DATE has no time fields for EXTRACT.
      {"select extract(hour from sysdate) from dual", 30076},
      {"select trunc(sysdate, 'XX') from dual", 1821},
      {"select next_day(sysdate, 'XYZ') from dual", 1846},
      {"select add_months(5, 1) from dual", 932},
      {"select interval '1' day from dual", 3001},
      {"select date '2024-01-01' + interval '1' day * 2 from dual", 3001},
      {"select date '2024-01-01' + interval '1:2' hour from dual", 1867},
      {"select date '2024-01-01' + interval '100' day from dual", 1873},
  };
  expectErrors(failures, countOf(failures));
}

TEST_F(OracleFeaturesTest, StringFunctions) {
  const Case cases[] = {
      {"select instr('CORPORATE FLOOR', 'OR', 3, 2), instr('CORPORATE FLOOR', 'OR', -3, 2), instr('abc', 'x'), instr('ação', 'ç', 1) from dual",
       "14|2|0|2"},
      {"select trim(leading '0' from '0009872348900'), trim(trailing '0' from '0009872348900'), trim(both 'x' from 'xax'), "
       "trim('x' from 'xxax'), '[' || trim(leading from '  a ') || ']' from dual",
       "9872348900|00098723489|a|a|[a ]"},
      {"select translate('SQL*Plus User''s Guide', ' */''', '___'), translate('ação', 'ãç', 'ac') from dual", "SQL_Plus_Users_Guide|acao"},
      {"select initcap('the soap'), initcap('AÇÃO rápida de-teste') from dual", "The Soap|Ação Rápida De-Teste"},
      // The database character set is AL32UTF8: CHR and ASCII use the
      // character's bytes.
      {"select chr(67) || chr(65) || chr(84), chr(50089), ascii('é'), ascii('Ab') from dual", "CAT|é|50089|65"},
      {"select q'[it's]', q'{a}b}', Q'!x'y!', nq'<z>' from dual", "it's|a}b|x'y|z"},
  };
  expectRows(cases, countOf(cases));

  const Failure failures[] = {
      {"select trim('xy' from 'a') from dual", 30001},
      {"select instr('a', 'a', 1, 0) from dual", 1428},
      {"select q'[abc' from dual", 1756},
  };
  expectErrors(failures, countOf(failures));
}

TEST_F(OracleFeaturesTest, AnalyticFunctions) {
  const Case cases[] = {
      {"select g, x, row_number() over (partition by g order by x), rank() over (order by x), dense_rank() over (order by x) "
       "from v order by x, g, 3",
       "a|1|1|1|1\na|2|2|2|2\na|2|3|2|2\nb|5|1|4|3\nb||2|5|4"},
      // A running sum counts the peers of the current row.
      {"select g, x, sum(x) over (partition by g), sum(x) over (partition by g order by x), count(x) over (), count(*) over (partition by g) "
       "from v order by g, x",
       "a|1|5|1|4|3\na|2|5|5|4|3\na|2|5|5|4|3\nb|5|5|5|4|2\nb||5|5|4|2"},
      {"select x, lag(x) over (order by x), lead(x, 1, 0) over (order by x), avg(x) over (order by x rows between 1 preceding and current row) "
       "from v where x is not null order by x, 2",
       "1||2|1\n2|1|2|1.5\n2|2|5|2\n5|2|0|3.5"},
      {"select g, listagg(x, ',') within group (order by x desc) from v group by g order by g", "a|2,2,1\nb|5"},
      {"select listagg(g || x) within group (order by x nulls first, g) from v", "ba1a2a2b5"},
      {"select distinct g, listagg(x, '-') within group (order by x) over (partition by g) from v order by g", "a|1-2-2\nb|5"},
      {"select g, x from (select g, x, row_number() over (partition by g order by x desc nulls last) rn from v) where rn = 1 order by g",
       "a|2\nb|5"},
  };
  expectRows(cases, countOf(cases), kValues);

  const Failure failures[] = {
      {"select row_number() over () from v", 30485},
      {"select rank() from v", 30484},
      {"select x from v where row_number() over (order by x) = 1", 30483},
      {"select sum(count(*) over ()) from v", 30483},
      {"select listagg(rpad('x', 3000, 'x'), ',') within group (order by x) from v", 1489},
      {"select upper(g) over () from v", 923},
  };
  expectErrors(failures, countOf(failures), kValues);
}

TEST_F(OracleFeaturesTest, OldStyleOuterJoins) {
  const Case cases[] = {
      {"select a.id, b.v from a, b where a.id = b.id(+) order by 1, 2", "1|x\n2|\n3|y\n3|z"},
      {"select a.id, b.v from a, b where b.id(+) = a.id order by 1, 2", "1|x\n2|\n3|y\n3|z"},
      // A marked condition on the outer table joins; an unmarked one filters.
      {"select a.id, b.v from a, b where a.id = b.id(+) and b.v(+) = 'z' order by 1", "1|\n2|\n3|z"},
      {"select a.id, b.v from a, b where a.id = b.id(+) and b.v = 'z'", "3|z"},
      {"select a.id from a, b where a.id = b.id(+) and b.id is null", "2"},
      // A chain: c joins to b, which joins to a; FROM order does not matter.
      {"select a.id, b.v, c.w from c, b, a where b.v = c.v(+) and a.id = b.id(+) order by 1, 2", "1|x|10\n2||\n3|y|\n3|z|30"},
      // One table marked against itself: nothing to join to.
      {"select b.v from b where b.id(+) = 3 order by 1", "y\nz"},
  };
  expectRows(cases, countOf(cases), kJoined);

  // On the suite's tables: every company, with its active lines if any.
  const Case suite[] = {
      {"select e.codigo_empresa, count(l.id_linha_producao) from kalmo_fis.empresa e, kalmo_pcp.linha_producao l "
       "where l.codigo_empresa(+) = e.codigo_empresa and l.ativa(+) = 1 and l.id_linha_producao(+) <> 30 group by e.codigo_empresa order by 1",
       "1|2\n2|1\n3|0"},
  };
  expectRows(suite, countOf(suite));

  const Failure failures[] = {
      {"select 1 from a, b where a.id(+) = b.id(+)", 1468},
      {"select 1 from a, b where a.id = b.id(+) or b.v = 'x'", 1719},
      {"select 1 from a, b where a.id = b.id(+) and b.v(+) in ('x', 'y')", 1719},
      {"select 1 from a join c on 1 = 1, b where a.id = b.id(+)", 25156},
      {"select 1 from a, b where a.id = b.id(+) and b.id = a.id(+)", 1416},
      {"select b.id(+) from a, b", 30563},
  };
  expectErrors(failures, countOf(failures), kJoined);
}

TEST_F(OracleFeaturesTest, QueryForms) {
  const Case cases[] = {
      // WITH: named queries, one built on another, column names given.
      {"select count(*), max(n) from a, (select id n from a where id > 1) t where a.id = t.n", "2|3"},
      {"select * from b where id in (select id from a) order by v", "1|x\n3|y\n3|z"},
      // ANY and ALL, with the server's nulls: an empty list makes ANY false
      // and ALL true; a null makes a comparison that is not decided unknown.
      {"select id from a where id > all (select id from b where v <> 'z') order by id", ""},
      {"select id from a where id >= all (select id from b) order by id", "3"},
      {"select id from a where id = any (1, 3, 9) order by id", "1\n3"},
      {"select id from a where id > some (select id from b) order by id", "2\n3"},
      {"select id from a where id > all (select id from b where 1 = 0) order by id", "1\n2\n3"},
      {"select id from a where id < all (select 5 from dual union all select null from dual)", ""},
      {"select id from a where not (id = any (select 1 from dual union all select null from dual))", ""},
      // Rows of values with IN.
      {"select id, v from b where (id, v) in (select 3, 'z' from dual union all select 1, 'x' from dual) order by 1", "1|x\n3|z"},
      {"select id, v from b where (id, v) not in ((3, 'z'), (1, 'x'))", "3|y"},
      // JOIN ... USING: the column once, first in *, unqualified.
      {"select * from a join b using (id) order by v", "1|x\n3|y\n3|z"},
      {"select id, v from a left join b using (id) order by 1, 2", "1|x\n2|\n3|y\n3|z"},
      {"select v, w from b join c using (v) order by v", "x|10\nz|30"},
      {"select id from b full join (select 2 id from dual) d using (id) order by 1", "1\n2\n3\n3"},
      // Aggregates of the groups' aggregates: one row.
      {"select max(count(*)), min(count(*)), sum(max(id)) from b group by id", "2|1|4"},
      {"select max(count(*)) from b group by id order by 1", "2"},
      // DUAL's one column.
      {"select dummy, (select count(*) from dual) from dual", "X|1"},
      {"select * from dual", "X"},
  };
  const Case withNames[] = {
      {"with t (n, m) as (select 1, 2 from dual), u as (select n + m s from t) select n, m, s from t, u", "1|2|3"},
  };
  expectRows(cases, countOf(cases), kJoined);
  expectRows(withNames, countOf(withNames));

  const Failure failures[] = {
      {"select a.id from a join b using (id)", 25154},
      {"select 1 from a join b using (nope)", 904},
      {"select max(count(*)) from b", 978},
      {"select id, max(count(*)) from b group by id", 937},
      {"select max(max(max(id))) from b group by id", 935},
      {"select 1 from a where (id, id) in (select id from b)", 947},
      {"select 1 from a where (id, id) in ((1, 2), (1, 2, 3))", 913},
      {"select 1 from a where (id, id) in ((1, 2), 1)", 920},
      {"select 1 from a where (id, id) > any (select id, id from b)", 3001},
      {"select 1 from a where id = any (select id, v from b)", 913},
  };
  expectErrors(failures, countOf(failures), kJoined);
  const Failure alone[] = {
      {"with t as (select 1 from t) select * from t", 3001},
      {"with t (a, b) as (select 1 from dual) select * from t", 32038},
      {"with t as (select 1 x from dual), t as (select 2 x from dual) select * from t", 32031},
  };
  expectErrors(alone, countOf(alone));
}

// What the embedded database does not carry fails naming it.
TEST_F(OracleFeaturesTest, UnsupportedFeaturesAreNamed) {
  const Failure failures[] = {
      {"select level from dual connect by level <= 3", 3001, "ORA-03001: unimplemented feature: CONNECT BY"},
      {"select 1 from dual start with 1 = 1 connect by prior 1 = 1", 3001, "ORA-03001: unimplemented feature: START WITH"},
      {"select * from dual fetch first 1 rows only", 3001, "ORA-03001: unimplemented feature: FETCH FIRST"},
      {"select * from dual for update", 3001, "ORA-03001: unimplemented feature: FOR UPDATE"},
      {"select * from dual natural join dual", 3001, "ORA-03001: unimplemented feature: NATURAL JOIN"},
      {"select 1 from dual, lateral (select 1 from dual)", 3001, "ORA-03001: unimplemented feature: LATERAL"},
      {"select * from (select 1 x from dual) pivot (count(*) for x in (1))", 3001, "ORA-03001: unimplemented feature: PIVOT"},
      {"select regexp_like('a', 'a') from dual", 3001, "ORA-03001: unimplemented feature: the function REGEXP_LIKE"},
      {"select cast(1 as varchar2(10)) from dual", 3001, "ORA-03001: unimplemented feature: CAST"},
      {"select timestamp '2024-01-01 00:00:00' from dual", 3001, "ORA-03001: unimplemented feature: TIMESTAMP literals"},
      {"select systimestamp from dual", 3001, "ORA-03001: unimplemented feature: SYSTIMESTAMP"},
      {"select count(*) from dual group by rollup (dummy)", 3001, "ORA-03001: unimplemented feature: ROLLUP"},
      {"select lag(dummy ignore nulls) over (order by 1) from dual", 3001, "ORA-03001: unimplemented feature: IGNORE NULLS"},
  };
  expectErrors(failures, countOf(failures));
}

}  // namespace
