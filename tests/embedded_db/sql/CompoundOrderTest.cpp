// An ordered select passing a compound's rows through becomes the compound
// ordered: only for a pure pass-through, and with the rows in the order the
// outer sort gave them, ties included.
#include <gtest/gtest.h>

#include "../SuiteFixture.h"
#include "PassFixture.h"
#include "embedded_db/sql/CompoundOrder.h"

using namespace testing_edb;

namespace {

constexpr const char* kBranches =
    "(select codigo_produto k, descricao d from kalmo_ven.produto where sequencial_produto > 100 "
    "union all select codigo_produto, descricao || '2' from kalmo_ven.produto where sequencial_produto > 101) t";

TEST(CompoundOrderPass, OnlyAPassThroughOrderedByItsColumnsMovesIn) {
  struct Case {
    QString sql;
    bool moved;
  };
  const QString from = QString(" from ") + kBranches;
  const Case cases[] = {
      {"select t.*" + from + " order by t.k", true},
      {"select *" + from + " order by k desc, 2", true},
      {"select t.k, t.d" + from + " order by t.d nulls first", true},
      {"select t.d, t.k" + from + " order by t.k", false},         // columns reordered
      {"select t.k" + from + " order by t.k", false},              // a column left out
      {"select t.*" + from + " where t.k > 1 order by t.k", false},  // a filter
      {"select distinct t.*" + from + " order by t.k", false},
      {"select t.*" + from + " where rownum <= 2 order by t.k", false},
      {"select t.*" + from + " order by t.k + 1", false},          // an expression
      {"select t.*" + from, false},                                // nothing to order
      {"select t.* from (select codigo_produto k, descricao d from kalmo_ven.produto) t order by t.k", false},
  };
  for (const Case& c : cases) {
    embedded::StatementAst st = resolved(c.sql.toUtf8().constData());
    embedded::moveOrderIntoCompounds(st);
    EXPECT_EQ(st.query->terms.size() > 1, c.moved) << c.sql.toStdString();
  }
}

TEST(CompoundOrderPass, EqualKeysKeepBranchThenArrivalOrder) {
  auto db = fixtureDatabase();
  // Keys 20, 10, 20, null, 10 in key order of the table; the second branch
  // repeats the last four.
  const char* rows_[][3] = {{"101", "20", "a"}, {"102", "10", "b"}, {"103", "20", "c"}, {"104", "", "d"}, {"105", "10", "e"}};
  for (const auto& r : rows_)
    db->execute(QString("insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (%1, %2, '%3')")
                    .arg(r[0], *r[1] ? r[1] : "null", r[2]));
  const QString from = QString(" from ") + kBranches;
  EXPECT_EQ(rows(*db, "select t.d" + from + " order by t.k").join(',').toStdString(), "b,e,b2,e2,a,c,c2,d,d2");
  EXPECT_EQ(rows(*db, "select t.*" + from + " order by t.k").join(',').toStdString(),
            "10|b,10|e,10|b2,10|e2,20|a,20|c,20|c2,|d,|d2");
  EXPECT_EQ(rows(*db, "select t.*" + from + " order by t.k desc").join(',').toStdString(),
            "|d,|d2,20|a,20|c,20|c2,10|b,10|e,10|b2,10|e2");
}

}  // namespace
