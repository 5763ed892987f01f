// The (+) rewrite: the marked conditions of a table become the ON of its
// left join, placed after the tables they read; the server's errors for
// marks it cannot join.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/OuterJoins.h"

using namespace testing_edb;
using embedded::JoinKind;

namespace {

TEST(OuterJoinsPass, MarkedConditionsJoinTheirTableAfterWhatTheyRead) {
  embedded::StatementAst st = resolved(
      "select o.data from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o, kalmo_pcp.linha_producao l "
      "where o.id_tabela_pcp(+) = t.id_tabela_pcp and o.data(+) > sysdate and l.id_linha_producao = t.id_linha_producao");
  embedded::SelectCore& core = firstBlock(st);
  // The address identifies the table across the rewrite: the FROM list holds pointers, so moving
  // an entry changes its index but not the object. Here ordem_producao goes from index 1 to index
  // 2, behind tabela_pcp and linha_producao.
  const embedded::FromItem* orders = core.from[1].get();
  embedded::rewriteOuterJoins(core);
  ASSERT_EQ(core.from.size(), 3u);
  EXPECT_EQ(core.from[2].get(), orders);  // after the tables it reads
  EXPECT_EQ(orders->join, JoinKind::Left);
  ASSERT_TRUE(orders->on);
  // The condition on data has to move along with the equality. Left in the WHERE, it would be null
  // for a tabela_pcp row without an order and would drop the row the left join is there to keep.
  EXPECT_EQ(orders->on->kind, embedded::ExprKind::And);  // both marked conditions
  EXPECT_EQ(core.from[0]->join, JoinKind::Comma);
  // The unmarked equality between linha_producao and tabela_pcp stays behind, so the WHERE must
  // still exist, now free of marks.
  ASSERT_TRUE(core.where);
  EXPECT_FALSE(embedded::containsOuterMark(*core.where));
}

// In order: a mark under an OR, marks on both sides of one comparison, two tables each marked
// against the other, and a mark in a block that also uses an explicit JOIN.
TEST(OuterJoinsPass, MarksItCannotJoinAreTheServersErrors) {
  const struct {
    const char* sql;
    int code;
  } cases[] = {
      {"select 1 from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o "
       "where o.id_tabela_pcp(+) = t.id_tabela_pcp or o.data is null", 1719},
      {"select 1 from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o where o.id_tabela_pcp(+) = t.id_tabela_pcp(+)",
       1468},
      {"select 1 from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o "
       "where o.id_tabela_pcp(+) = t.id_tabela_pcp and t.id_tabela_pcp(+) = o.id_ordem_producao", 1416},
      {"select 1 from kalmo_pcp.tabela_pcp t join kalmo_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp "
       "where o.data(+) > sysdate", 25156},
  };
  for (const auto& c : cases) {
    embedded::StatementAst st = resolved(c.sql);
    // Just the rewrite runs inside errorCode, so the number compared comes from it and not from
    // resolving the names.
    EXPECT_EQ(errorCode([&] { embedded::rewriteOuterJoins(firstBlock(st)); }), c.code) << c.sql;
  }
}

}  // namespace
