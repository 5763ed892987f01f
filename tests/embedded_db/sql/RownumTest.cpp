// The ROWNUM rewrite: comparisons with fixed values become a limit, any
// other use a filter program, and what the server cannot run is refused.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/Rownum.h"

using namespace testing_edb;

namespace {

TEST(RownumPass, BoundsLeaveWhereAsALimit) {
  embedded::StatementAst st = resolved("select descricao from kalmo_ven.produto where rownum <= 3 and 5 > rownum and codigo_produto > 1");
  embedded::SelectCore& core = firstBlock(st);
  embedded::rewriteRownum(core);
  ASSERT_EQ(core.rownumBounds.size(), 2u);
  EXPECT_EQ(core.rownumBounds[0].op, "<=");
  EXPECT_EQ(core.rownumBounds[1].op, "<");  // flipped to ROWNUM's side
  EXPECT_FALSE(core.rownumFilter);
  ASSERT_TRUE(core.where);
  EXPECT_EQ(core.where->kind, embedded::ExprKind::Compare);  // codigo_produto > 1 stays
}

TEST(RownumPass, OtherConditionsBecomeAFilterProgram) {
  embedded::StatementAst st = resolved("select descricao from kalmo_ven.produto where rownum = 1 or codigo_produto = 2");
  embedded::SelectCore& core = firstBlock(st);
  embedded::rewriteRownum(core);
  EXPECT_TRUE(core.rownumBounds.empty());
  ASSERT_TRUE(core.rownumFilter);
  EXPECT_FALSE(core.where);
  const embedded::RownumProgram program = embedded::rownumProgram(*core.rownumFilter);
  EXPECT_EQ(program.text, "|2 r=0 p1 ");
  ASSERT_EQ(program.arguments.size(), 2u);
  EXPECT_FALSE(program.arguments[0].condition);
  EXPECT_TRUE(program.arguments[1].condition);
}

TEST(RownumPass, ArithmeticOnRownumIsRefused) {
  embedded::StatementAst st = resolved("select 1 from dual where mod(rownum, 2) = 0");
  EXPECT_EQ(errorCode([&] { embedded::rewriteRownum(firstBlock(st)); }), 900);
}

}  // namespace
