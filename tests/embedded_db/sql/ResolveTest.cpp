// Resolving names and types: columns found through aliases and inline views
// with the types the server gives, parameters numbered by name, and the
// server's errors for what a statement names wrongly.
#include <gtest/gtest.h>

#include "PassFixture.h"

using namespace testing_edb;
using embedded::OraType;

namespace {

TEST(ResolvePass, ColumnsTypesAndParameters) {
  embedded::StatementAst st = resolved(
      "select v.codigo_produto, v.descricao, o.data, :a + 1 soma, :b, :a "
      "from (select p.codigo_produto, p.descricao from kalmo_ven.produto p) v, kalmo_pcp.ordem_producao o");
  const auto& cols = embedded::resultColumns(st);
  ASSERT_EQ(cols.size(), 6u);
  EXPECT_EQ(cols[0].name, "CODIGO_PRODUTO");
  EXPECT_EQ(cols[0].type, OraType::number(8, 0));
  EXPECT_EQ(cols[1].type.kind, OraType::Text);
  EXPECT_EQ(cols[2].type.kind, OraType::Date);
  EXPECT_EQ(cols[3].name, "SOMA");
  EXPECT_EQ(cols[3].type.kind, OraType::Number);
  EXPECT_EQ(st.parameterNames, QStringList({"a", "b"}));
  const embedded::SelectCore& core = firstBlock(st);
  EXPECT_EQ(core.items[4].expr->paramIndex, 1);
  EXPECT_EQ(core.items[5].expr->paramIndex, 0);
  // The inline view's column reads the view.
  EXPECT_EQ(core.items[0].expr->source, core.from[0].get());
}

TEST(ResolvePass, WrongNamesAreTheServersErrors) {
  const struct {
    const char* sql;
    int code;
  } cases[] = {
      {"select 1 from kalmo_ven.nao_existe", 942},
      {"select p.nada from kalmo_ven.produto p", 904},
      {"select descricao from kalmo_ven.produto p, kalmo_pcp.tabela_pcp t", 918},
      {"select nvl(1) from dual", 909},
      {"select regexp_like('a', 'a') from dual", 3001},
      {"select 1 from dual union all select 1, 2 from dual", 1789},
  };
  for (const auto& c : cases) EXPECT_EQ(errorCode([&] { resolved(c.sql); }), c.code) << c.sql;
}

}  // namespace
