// The order of wide comma joins: each next table is the first joined by an
// equality to one already placed; small or explicit joins keep their order.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/JoinOrder.h"

using namespace testing_edb;

namespace {

TEST(JoinOrderPass, WideCommaJoinsFollowTheirEqualities) {
  // FROM order: ordem, produto, linha, pesagem, tabela, registro; the
  // equalities chain ordem - tabela - linha, ordem - pesagem - produto,
  // pesagem - registro.
  embedded::StatementAst st = resolved(
      "select 1 from kalmo_pcp.ordem_producao o, kalmo_ven.produto p, kalmo_pcp.linha_producao l, "
      "kalmo_pec.pesagem_desossa d, kalmo_pcp.tabela_pcp t, kalmo_pec.registro_abate r "
      "where t.id_tabela_pcp = o.id_tabela_pcp and l.id_linha_producao = t.id_linha_producao "
      "and d.id_ordem_producao = o.id_ordem_producao and p.sequencial_produto = d.sequencial_produto "
      "and r.id_registro_abate = d.id_registro_abate");
  embedded::orderJoins(st);
  EXPECT_EQ(firstBlock(st).joinOrder, (std::vector<size_t>{0, 3, 1, 4, 2, 5}));

  for (const char* kept :
       {"select 1 from kalmo_pcp.ordem_producao o, kalmo_pcp.tabela_pcp t where t.id_tabela_pcp = o.id_tabela_pcp",
        "select 1 from kalmo_pcp.ordem_producao o join kalmo_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp "
        "join kalmo_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao join kalmo_ven.produto p on 1 = 1 "
        "join kalmo_pec.pesagem_desossa d on 1 = 1 join kalmo_pec.registro_abate r on 1 = 1"}) {
    embedded::StatementAst small = resolved(kept);
    embedded::orderJoins(small);
    EXPECT_TRUE(firstBlock(small).joinOrder.empty()) << kept;
  }
}

}  // namespace
