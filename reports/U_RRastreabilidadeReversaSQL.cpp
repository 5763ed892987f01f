#include "reports/U_RRastreabilidadeReversaSQL.h"

namespace reports {
namespace {

// An optional filter on a column that may hold nulls. With the parameter
// given it is a plain equality (the embedded database then folds it to
// "column = ?", which an index serves; Oracle expands the nvl the same way);
// with the parameter off it keeps every row, nulls included.
QString IgualTexto(const QString& coluna, const QString& parametro) {
  return QStringLiteral("(%1 = nvl(:%2, %1) or (decode(:%2, null, 1, 0) = 1 and %1 is null))").arg(coluna, parametro);
}

// The same for a number, where 0 also turns the filter off.
QString IgualNumero(const QString& coluna, const QString& parametro) {
  return QStringLiteral("(%1 = decode(nvl(:%2,0), 0, %1, :%2) or (nvl(:%2,0) = 0 and %1 is null))")
      .arg(coluna, parametro);
}

// The slaughter period, both days included whatever the time of day. The
// day after the last is reached from the column's side (a date minus a
// number), since the type of a bound parameter is known only to the server.
QString Periodo(const QString& coluna) {
  return QStringLiteral("(decode(:abate_inicial, null, 1, 0) = 1 or (%1 >= :abate_inicial and %1 - 1 < :abate_final))")
      .arg(coluna);
}

// How an animal is named in the box list: its identification document
// number, else its slaughter date and sequence.
QString Identificacao(const QString& numero, const QString& data, const QString& sequencia) {
  return QStringLiteral("nvl(%1, 'Abate ' || to_char(%2, 'dd/mm/yyyy') || ' seq. ' || %3) identificacao")
      .arg(numero, data, sequencia);
}

// The columns every origin returns per weighing, up to the animal's name.
const char* const kColunasPesagem =
    "select pd.id_lote_entrada, t.id_tabela_pcp ordem_producao, t.id_linha_producao, pd.sequencial_produto, pd.peso,";

// The weighing and its production table, of a company the user may see;
// they follow the tables of the animal, which come first in each origin:
// the embedded database joins in the order written, so a search starts
// from the animal (its document number, slaughter record or received
// item) and reaches its weighings through their indexes.
const char* const kTabelasProducao[] = {
    "       kalmo_pec.pesagem_desossa pd,",
    "       kalmo_pcp.ordem_producao op,",
    "       kalmo_pcp.tabela_pcp t",
};
const char* const kJuncoesProducao[] = {
    " where op.id_ordem_producao = pd.id_ordem_producao",
    "   and t.id_tabela_pcp = op.id_tabela_pcp",
    "   and KALMO.PERMISSAO_EMPRESA(t.codigo_empresa) = 1",
};

template <int N>
void Acrescenta(QStringList& linhas, const char* const (&itens)[N]) {
  for (const char* l : itens) linhas << QString::fromUtf8(l);
}

// The filters of the slaughter data, common to the three origins.
void FiltrosAbate(QStringList& linhas, const QString& numero, const QString& data, const QString& sequencia) {
  linhas << "   and " + IgualTexto(numero, "numero_dia")  //
         << "   and " + IgualTexto(data, "data_abate")    //
         << "   and " + IgualNumero(sequencia, "sequencia_abate")  //
         << "   and " + Periodo(data);
}

}  // namespace

QStringList SqlRastreabilidadeReversa() {
  QStringList m;

  // Animals whose identification document has a transit document: producer
  // and farm of the producer's invoice.
  m << kColunasPesagem << "       " + Identificacao("dia.numero_dia", "ra.data_abate", "ra.sequencia_abate");
  m << "  from kalmo_pec.dia dia,"
    << "       kalmo_pec.registro_abate ra,"
    << "       kalmo_pec.gta gta,"
    << "       kalmo_pec.nota_fiscal_produtor nfp,";
  Acrescenta(m, kTabelasProducao);
  Acrescenta(m, kJuncoesProducao);
  m << "   and ra.id_registro_abate = pd.id_registro_abate"
    << "   and dia.id_dia = ra.id_dia"
    << "   and gta.id_gta = dia.id_gta"
    << "   and nfp.id_nota_fiscal_produtor = gta.id_nota_fiscal_produtor";
  FiltrosAbate(m, "dia.numero_dia", "ra.data_abate", "ra.sequencia_abate");
  m << "   and nfp.id_entidade = decode(nvl(:produtor,0), 0, nfp.id_entidade, :produtor)"
    << "   and nfp.id_propriedade_rural = decode(nvl(:propriedade,0), 0, nfp.id_propriedade_rural, :propriedade)";

  // Animals of a purchase order for which no reception with transit and
  // identification documents exists: producer and farm of the purchase
  // order. They carry no document number, so a number filter skips them.
  m << "union all"
    << kColunasPesagem << "       " + Identificacao("null", "ra.data_abate", "ra.sequencia_abate");
  m << "  from kalmo_pec.registro_abate ra,"
    << "       kalmo_pec.lote_abate la,"
    << "       kalmo_pec.ordem_compra_gado oc,";
  Acrescenta(m, kTabelasProducao);
  Acrescenta(m, kJuncoesProducao);
  m << "   and ra.id_registro_abate = pd.id_registro_abate"
    << "   and la.id_lote_abate = ra.id_lote_abate"
    << "   and oc.id_ordem_compra_gado = la.id_ordem_compra_gado"
    << "   and not exists (select 1"
    << "                     from kalmo_pec.dia d,"
    << "                          kalmo_pec.gta g,"
    << "                          kalmo_pec.recebimento_gado r"
    << "                    where d.id_gta = g.id_gta"
    << "                      and g.id_recebimento_gado = r.id_recebimento_gado"
    << "                      and r.id_ordem_compra_gado = la.id_ordem_compra_gado)"
    << "   and decode(:numero_dia, null, 1, 0) = 1"
    << "   and " + IgualTexto("ra.data_abate", "data_abate")
    << "   and " + IgualNumero("ra.sequencia_abate", "sequencia_abate")
    << "   and " + Periodo("ra.data_abate")
    << "   and oc.id_entidade_proprietario = decode(nvl(:produtor,0), 0, oc.id_entidade_proprietario, :produtor)"
    << "   and oc.id_propriedade_rural = decode(nvl(:propriedade,0), 0, oc.id_propriedade_rural, :propriedade)";

  // Weighings without an animal whose box was received as an already traced
  // item: slaughter data of the received item, no producer or farm.
  m << "union all"
    << kColunasPesagem << "       " + Identificacao("rir.dia", "rir.data_abate", "rir.sequencia_abate");
  m << "  from kalmo_pcp.recepcao_item_rastreado rir,"
    << "       kalmo_ven.item_recepcao_produto ir,"
    << "       kalmo_pcp.lote_entrada lo,";
  Acrescenta(m, kTabelasProducao);
  Acrescenta(m, kJuncoesProducao);
  m << "   and pd.id_registro_abate is null"
    << "   and lo.id_lote_entrada = pd.id_lote_entrada"
    << "   and ir.id_item_recepcao_produto = lo.id_item_recepcao_produto"
    << "   and rir.id_recepcao_item_rastreado = ir.id_recepcao_item_rastreado";
  FiltrosAbate(m, "rir.dia", "rir.data_abate", "rir.sequencia_abate");
  m << "   and nvl(:produtor,0) = 0"
    << "   and nvl(:propriedade,0) = 0";

  // Weighings per box and animal, then per box with the animals' names
  // listed once each; the box's storage and the descriptions last.
  QStringList linhas;
  linhas << "select trim(user) usuario,"
         << "       b.ordem_producao,"
         << "       b.id_linha_producao,"
         << "       lp.descricao descricao_linha,"
         << "       lo.numero_caixa,"
         << "       c.descricao descricao_camara,"
         << "       ea.descricao descricao_end_almoxarifado,"
         << "       lo.id_pallet,"
         << "       p.codigo_produto,"
         << "       p.descricao descricao_produto,"
         << "       b.pesagens,"
         << "       b.peso,"
         << "       b.animais"
         << "  from (select a.id_lote_entrada, a.ordem_producao, a.id_linha_producao, a.sequencial_produto,"
         << "               sum(a.pesagens) pesagens,"
         << "               sum(a.peso) peso,"
         << "               listagg(a.identificacao, ', ') within group (order by a.identificacao) animais"
         << "          from (select m.id_lote_entrada, m.ordem_producao, m.id_linha_producao, m.sequencial_produto,"
         << "                       m.identificacao, count(*) pesagens, sum(m.peso) peso"
         << "                  from (";
  linhas << m;
  linhas << "                       ) m"
         << "                 group by m.id_lote_entrada, m.ordem_producao, m.id_linha_producao,"
         << "                          m.sequencial_produto, m.identificacao) a"
         << "         group by a.id_lote_entrada, a.ordem_producao, a.id_linha_producao, a.sequencial_produto) b"
         << "  left join kalmo_pcp.lote_entrada lo on lo.id_lote_entrada = b.id_lote_entrada"
         << "  left join kalmo_pcp.linha_producao lp on lp.id_linha_producao = b.id_linha_producao"
         << "  left join kalmo_ven.produto p on p.sequencial_produto = b.sequencial_produto"
         << "  left join kalmo_mat.camara c on c.id_camara = lo.id_camara"
         << "  left join kalmo_pcp.pallet pa on pa.id_pallet = lo.id_pallet"
         << "  left join kalmo_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = pa.id_endereco_almoxarifado"
         << " order by b.ordem_producao, lo.numero_caixa, p.codigo_produto";
  return linhas;
}

}  // namespace reports
