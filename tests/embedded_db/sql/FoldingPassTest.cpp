// Folding's decisions: what a decode or nvl of a parameter folds to for each
// class of the parameter's value, and what it leaves alone.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/Folding.h"

using namespace testing_edb;
using embedded::ParamClass;

namespace {

TEST(FoldingPass, SwitchedOffFiltersFoldToTheirColumn) {
  embedded::StatementAst st =
      resolved("select decode(nvl(:p, 0), 0, codigo_produto, :p), nvl(:q, descricao) from kalmo_ven.produto");
  const embedded::Expr& decode = *firstBlock(st).items[0].expr;
  const embedded::Expr& nvl = *firstBlock(st).items[1].expr;
  const embedded::Expr* column = decode.args[2].get();
  const embedded::Expr* parameter = decode.args[3].get();
  const struct {
    ParamClass p;
    bool folded;
    const embedded::Expr* to;
  } cases[] = {
      {ParamClass::Null, true, column},
      {ParamClass::Zero, true, column},
      {ParamClass::NonZero, true, parameter},
      {ParamClass::NonNull, false, nullptr},  // a text: its comparison with 0 is the server's to decide
      {ParamClass::Unknown, false, nullptr},
  };
  for (const auto& c : cases) {
    const embedded::FoldTarget t = embedded::Folding({c.p, ParamClass::Unknown}).target(decode);
    EXPECT_EQ(t.folded, c.folded) << static_cast<int>(c.p);
    if (c.folded) {
      EXPECT_EQ(t.expr, c.to) << static_cast<int>(c.p);
    }
  }
  // nvl(:q, descricao): the column when q is null, q itself otherwise.
  EXPECT_EQ(embedded::Folding({ParamClass::Unknown, ParamClass::Null}).target(nvl).expr, nvl.args[1].get());
  EXPECT_EQ(embedded::Folding({ParamClass::Unknown, ParamClass::NonNull}).target(nvl).expr, nvl.args[0].get());
  // No classes: nothing folds.
  EXPECT_FALSE(embedded::Folding().target(decode).folded);
  // The column under a fold is the same value as the column itself.
  EXPECT_TRUE(embedded::Folding::same(embedded::Folding({ParamClass::Null, ParamClass::Unknown}).through(&decode), column));
}

}  // namespace
