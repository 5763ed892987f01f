// The order of wide comma joins: each next table is the first joined by an
// equality to one already placed, then look-ups that nothing else reads move
// before the next table that multiplies the rows, or to the end; small or
// explicit joins keep their order.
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
  // Connected order o, d, p, t, l, r; p, l and r are look-ups nothing reads
  // (t is read by l's key), with no table multiplying rows after them.
  EXPECT_EQ(firstBlock(st).joinOrder, (std::vector<size_t>{0, 3, 4, 1, 2, 5}));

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

TEST(JoinOrderPass, LookUpsThatNothingReadsMoveToTheLevelOfTheirKey) {
  // Connected order t, o, d, p, em, l, lo: the company and the line, look-ups
  // of t, are read before o multiplies the rows; product and lot, look-ups
  // of d, go to the end. Connected order t, o, d, h, p, em: the product, a
  // look-up of d, is read before h multiplies the rows.
  const char* report =
      "select 1 from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o, kalmo_pec.pesagem_desossa d, "
      "kalmo_ven.produto p, kalmo_fis.empresa em, kalmo_pcp.linha_producao l, kalmo_pcp.lote_entrada lo "
      "where t.id_tabela_pcp = o.id_tabela_pcp and t.codigo_empresa = em.codigo_empresa "
      "and o.id_ordem_producao = d.id_ordem_producao and t.id_linha_producao = l.id_linha_producao "
      "and d.sequencial_produto = p.sequencial_produto and lo.id_lote_entrada = d.id_lote_entrada "
      "and lo.numero_caixa is not null";
  const char* halves =
      "select 1 from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o, kalmo_pec.pesagem_desossa d, "
      "kalmo_pec.historico_abertura_camara_item h, kalmo_ven.produto p, kalmo_fis.empresa em "
      "where t.id_tabela_pcp = o.id_tabela_pcp and o.id_ordem_producao = d.id_ordem_producao "
      "and h.id_registro_abate = d.id_registro_abate and d.sequencial_produto = p.sequencial_produto "
      "and t.codigo_empresa = em.codigo_empresa";
  const struct {
    const char* sql;
    const char* more;
    std::vector<size_t> order;
  } cases[] = {
      {report, "", {0, 4, 5, 1, 2, 3, 6}},
      // A condition tying the line to the weighing keeps the line in place.
      {report, " and l.codigo_empresa < d.peso", {0, 4, 1, 2, 5, 3, 6}},
      {halves, "", {0, 5, 1, 2, 4, 3}},
      // So does one tying the product to the half.
      {halves, " and p.codigo_produto = h.valor_ph", {0, 5, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    const QString sql = QString(c.sql) + c.more;
    embedded::StatementAst st = resolved(sql.toUtf8().constData());
    embedded::orderJoins(st);
    EXPECT_EQ(firstBlock(st).joinOrder, c.order) << c.sql << c.more;
  }
}

}  // namespace
