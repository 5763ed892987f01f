/*
 * Builds the two statements of the check from shared fragments of text. The weighing statement is
 * nested: f gathers each weighing with whatever its joins find, g adds a 0 or 1 flag per branch, h
 * adds the sum of the flags and the reason code, and the outer select turns the codes into words.
 * The levels are needed because a select list cannot use an alias it defines itself. The box
 * statement is flat and shares only the line and order conditions. Filter values stay out of the
 * text as named parameters.
 */
#include "reports/U_RConferenciaRastreabilidadeSQL.h"

namespace reports {
namespace {

// The line and order filters, keeping the rows whose line is null when the
// line filter is off (the order is the table's key, never null). With a
// parameter given, the embedded database folds each to a plain equality.
const char* const kLinhaEOrdem[] = {
    "   and (t.id_linha_producao = decode(nvl(:linha_producao,0), 0, t.id_linha_producao, :linha_producao)"
    " or (nvl(:linha_producao,0) = 0 and t.id_linha_producao is null))",
    "   and t.id_tabela_pcp = decode(nvl(:ordem_producao,0), 0, t.id_tabela_pcp, :ordem_producao)",
};

// N is deduced from the array, so a fragment can gain or lose lines without a count to keep in
// step; a plain pointer would not compile here.
template <int N>
void Acrescenta(QStringList& linhas, const char* const (&itens)[N]) {
  for (const char* l : itens) linhas << QString::fromUtf8(l);
}

// The weighing and everything the report's three branches join to it, each
// by its key, so that a missing row leaves nulls instead of dropping the
// weighing. The exclusion test of branch 2 looks at the slaughter lot's
// purchase order, as the report's does.
const char* const kFatos[] = {
    "select trim(user) usuario,",
    "       t.id_tabela_pcp ordem_producao,",
    "       t.id_linha_producao,",
    "       lp.id_linha_producao linha_cadastrada,",
    "       lp.descricao descricao_linha,",
    "       em.codigo_empresa empresa_cadastrada,",
    "       op.data data_ordem,",
    "       p.sequencial_produto produto_cadastrado,",
    "       p.codigo_produto,",
    "       p.descricao descricao_produto,",
    "       lo.id_lote_entrada lote_cadastrado,",
    "       lo.numero_caixa,",
    "       pd.etiqueta_rastreabilidade etiqueta,",
    "       substr(pd.etiqueta_rastreabilidade,15,1) lado,",
    "       pd.peso,",
    "       pd.id_registro_abate,",
    "       ra.id_registro_abate registro_cadastrado,",
    "       ra.data_abate data_registro,",
    "       decode(pd.id_registro_abate, null, rir.data_abate, ra.data_abate) data_abate,",
    "       decode(pd.id_registro_abate, null, rir.sequencia_abate, ra.sequencia_abate) sequencia_abate,",
    "       decode(pd.id_registro_abate, null, rir.dia, dia.numero_dia) numero_dia,",
    "       dia.id_dia, gta.id_gta, nfp.id_nota_fiscal_produtor,",
    "       e.id_entidade produtor, pr.id_propriedade_rural propriedade, c.cep, cid.id_cidade cidade,",
    "       la.id_lote_abate, oc.id_ordem_compra_gado,",
    "       eo.id_entidade proprietario, pro.id_propriedade_rural propriedade_ordem, co.cep cep_ordem,",
    "       cido.id_cidade cidade_ordem,",
    "       case when la.id_ordem_compra_gado is not null",
    "             and exists (select 1",
    "                           from kalmo_pec.recebimento_gado r,",
    "                                kalmo_pec.gta g,",
    "                                kalmo_pec.dia d",
    "                          where r.id_ordem_compra_gado = la.id_ordem_compra_gado",
    "                            and g.id_recebimento_gado = r.id_recebimento_gado",
    "                            and d.id_gta = g.id_gta)",
    "            then 1 else 0 end recebida,",
    "       rir.id_recepcao_item_rastreado item_rastreado,",
    "       rir.data_abate data_item,",
    "       (select count(*)",
    "          from kalmo_pec.historico_abertura_camara_item ha",
    "         where ha.id_registro_abate = pd.id_registro_abate",
    "           and ha.banda = substr(pd.etiqueta_rastreabilidade,15,1)) aberturas",
    "  from kalmo_pcp.tabela_pcp t",
    "  join kalmo_pcp.ordem_producao op on op.id_tabela_pcp = t.id_tabela_pcp",
    "  join kalmo_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao",
    "  left join kalmo_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao",
    "  left join kalmo_fis.empresa em on em.codigo_empresa = t.codigo_empresa",
    "  left join kalmo_ven.produto p on p.sequencial_produto = pd.sequencial_produto",
    "  left join kalmo_pcp.lote_entrada lo on lo.id_lote_entrada = pd.id_lote_entrada",
    "  left join kalmo_pec.registro_abate ra on ra.id_registro_abate = pd.id_registro_abate",
    "  left join kalmo_pec.dia dia on dia.id_dia = ra.id_dia",
    "  left join kalmo_pec.gta gta on gta.id_gta = dia.id_gta",
    "  left join kalmo_pec.nota_fiscal_produtor nfp on nfp.id_nota_fiscal_produtor = gta.id_nota_fiscal_produtor",
    "  left join kalmo_ven.entidade e on e.id_entidade = nfp.id_entidade",
    "  left join kalmo_pec.propriedade_rural pr on pr.id_propriedade_rural = nfp.id_propriedade_rural",
    "  left join kalmo_fin.cep c on c.cep = pr.cep",
    "  left join kalmo_fin.cidade cid on cid.id_cidade = c.codigo_cidade",
    "  left join kalmo_pec.lote_abate la on la.id_lote_abate = ra.id_lote_abate",
    "  left join kalmo_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado",
    "  left join kalmo_ven.entidade eo on eo.id_entidade = oc.id_entidade_proprietario",
    "  left join kalmo_pec.propriedade_rural pro on pro.id_propriedade_rural = oc.id_propriedade_rural",
    "  left join kalmo_fin.cep co on co.cep = pro.cep",
    "  left join kalmo_fin.cidade cido on cido.id_cidade = co.codigo_cidade",
    "  left join kalmo_ven.item_recepcao_produto ir on ir.id_item_recepcao_produto = lo.id_item_recepcao_produto",
    "  left join kalmo_pcp.recepcao_item_rastreado rir on rir.id_recepcao_item_rastreado = ir.id_recepcao_item_rastreado",
    " where 1 = 1",
};

// The weighings in scope: the report's filters, except that a filter that
// is off keeps every row (a production order without a date, a weighing
// without a box or a slaughter date).
const char* const kEscopo[] = {
    "   and (decode(:data_producao_inicial, null, 1, 0) = 1 or trunc(op.data) >= :data_producao_inicial)",
    "   and (decode(:data_producao_final, null, 1, 0) = 1 or trunc(op.data) <= :data_producao_final)",
    "   and (nvl(:numero_caixa,0) = 0 or lo.numero_caixa = :numero_caixa)",
    "   and (decode(:data_abate, null, 1, 0) = 1",
    "        or decode(pd.id_registro_abate, null, rir.data_abate, ra.data_abate) = :data_abate)",
};

// What every branch needs: the rows of the common joins, and the columns
// that the report's filters compare with themselves (order date, line, box
// number) not null. The order and the line are the table's own filters.
const char* const kComum =
    "f.data_ordem is not null and f.linha_cadastrada is not null and f.empresa_cadastrada is not null"
    " and f.produto_cadastrado is not null and f.lote_cadastrado is not null and f.numero_caixa is not null";

// The branches, over the facts.
const char* const kRamos[] = {
    // 1: the animal's identification document, transit document and invoice.
    "       case when %1 and f.registro_cadastrado is not null and f.data_registro is not null",
    "             and f.id_dia is not null and f.id_gta is not null and f.id_nota_fiscal_produtor is not null",
    "             and f.produtor is not null and f.propriedade is not null and f.cep is not null",
    "             and f.cidade is not null",
    "            then 1 else 0 end ramo1,",
    // 2: the slaughter lot's purchase order, without a documented reception.
    "       case when %1 and f.registro_cadastrado is not null and f.data_registro is not null",
    "             and f.id_lote_abate is not null and f.id_ordem_compra_gado is not null",
    "             and f.proprietario is not null and f.propriedade_ordem is not null",
    "             and f.cep_ordem is not null and f.cidade_ordem is not null and f.recebida = 0",
    "            then 1 else 0 end ramo2,",
    // 3: no slaughter record, the box received as an already traced item.
    "       case when %1 and f.id_registro_abate is null and f.item_rastreado is not null",
    "             and f.data_item is not null",
    "            then 1 else 0 end ramo3",
};

// For a weighing that no branch returns, the first reason that applies:
// first what every branch needs, then what the weighing's own branches need.
const char* const kCodigoMotivo[] = {
    "       case when g.ramo1 + g.ramo2 + g.ramo3 > 0 then null",
    "            when g.data_ordem is null then 1",
    "            when g.linha_cadastrada is null then 2",
    "            when g.empresa_cadastrada is null then 3",
    "            when g.produto_cadastrado is null then 4",
    "            when g.lote_cadastrado is null then 5",
    "            when g.numero_caixa is null then 6",
    "            when g.id_registro_abate is null and g.item_rastreado is null then 7",
    "            when g.id_registro_abate is null then 8",
    "            when g.registro_cadastrado is null then 9",
    "            when g.data_registro is null then 8",
    "            when g.id_lote_abate is not null and g.id_ordem_compra_gado is not null and g.recebida = 1 then 10",
    "            else 11 end cod_motivo",
};

// The first missing link of branch 1 and of branch 2.
const char* const kFaltaDocumentos =
    "case when h.id_dia is null then 'DIA' when h.id_gta is null then 'GTA'"
    " when h.id_nota_fiscal_produtor is null then 'nota fiscal do produtor'"
    " when h.produtor is null then 'produtor' when h.propriedade is null then 'propriedade'"
    " when h.cep is null then 'CEP da propriedade' else 'cidade do CEP' end";
// The first null in test order is named, so a purchase order without an owner gives 'proprietário'
// even if its property is missing too. The text is used only for reason 11, where branch 2 has
// failed although the record, its date and the common columns are there and no documented
// reception explains it. If the five earlier links exist, the city must be the missing one, which
// is why the else needs no test.
const char* const kFaltaOrdemCompra =
    "case when h.id_lote_abate is null then 'lote de abate' when h.id_ordem_compra_gado is null then 'ordem de compra'"
    " when h.proprietario is null then 'proprietário' when h.propriedade_ordem is null then 'propriedade'"
    " when h.cep_ordem is null then 'CEP da propriedade' else 'cidade do CEP' end";

}  // namespace

// A weighing is printed at most twice: branches 1 and 2 need a slaughter record that was found,
// while branch 3 needs the weighing to have no record id, so branch 3 never adds to the others.
QStringList SqlConferenciaPesagens() {
  QStringList linhas;
  // RAMOS is built with a leading separator that substr cuts off: branches 1 and 2 give ', 1, 2',
  // and from position 3 that reads '1, 2'. A decode without a match gives null, which Oracle
  // concatenates as nothing, so a weighing no branch prints ends with a null RAMOS. The reason
  // texts work alike: a null code matches no entry and leaves MOTIVO and FALTA null.
  linhas << "select h.usuario, h.ordem_producao, h.descricao_linha, h.codigo_produto, h.descricao_produto,"
         << "       h.numero_caixa, h.etiqueta, h.lado, h.peso, h.id_registro_abate,"
         << "       h.data_abate, h.sequencia_abate, h.numero_dia,"
         << "       h.ramo1, h.ramo2, h.ramo3, h.vezes,"
         << "       substr(decode(h.ramo1, 1, ', 1') || decode(h.ramo2, 1, ', 2') || decode(h.ramo3, 1, ', 3'), 3) ramos,"
         << "       decode(h.vezes, 0, 'Não impressa', 1, 'Impressa uma vez', 'Impressa ' || h.vezes || ' vezes') situacao,"
         << "       h.aberturas,"
         << "       h.cod_motivo,"
         << "       decode(h.cod_motivo,"
         << "              1, 'Ordem de produção sem data',"
         << "              2, 'Sem linha de produção',"
         << "              3, 'Empresa não cadastrada',"
         << "              4, 'Sem produto',"
         << "              5, 'Sem caixa',"
         << "              6, 'Caixa sem número',"
         << "              7, 'Sem registro de abate e sem recepção rastreada',"
         << "              8, 'Sem data de abate',"
         << "              9, 'Registro de abate não encontrado',"
         << "              10, 'Documentos do animal incompletos; ordem de compra com recepção documentada',"
         << "              11, 'Documentos do animal incompletos; lote de abate sem ordem de compra completa') motivo,"
         << "       decode(h.cod_motivo,"
         << "              2, decode(h.id_linha_producao, null, 'tabela de produção sem linha',"
         << "                        'linha ' || h.id_linha_producao || ' não cadastrada'),"
         << "              8, decode(h.id_registro_abate, null, 'item recebido rastreado', 'registro de abate'),"
         << "              9, 'registro ' || h.id_registro_abate,"
         << QStringLiteral("              10, 'documentos do animal: ' || %1,").arg(QString::fromUtf8(kFaltaDocumentos))
         << QStringLiteral("              11, 'documentos do animal: ' || %1 || '; ordem de compra: ' || %2) falta")
                .arg(QString::fromUtf8(kFaltaDocumentos), QString::fromUtf8(kFaltaOrdemCompra))
         << "  from (select g.*,"
         << "               g.ramo1 + g.ramo2 + g.ramo3 vezes,";
  // The case adds the flags again because vezes is defined on this same level. The order of its
  // tests matters, as one missing row leaves several nulls. Without a lot the box number is null
  // too, so 5 must come before 6. A record that was not found also has no date, so 9 must be
  // tested before the second 8. A weighing with neither an order date nor a lot gets 1, not 5.
  Acrescenta(linhas, kCodigoMotivo);
  linhas << "          from (select f.*,";
  // Each branch starts with the same common test, put in place of %1. It is done with replace and
  // not arg because most of these lines have no placeholder, and arg would log a warning for each
  // of them.
  for (const char* l : kRamos) linhas << QString::fromUtf8(l).replace(QLatin1String("%1"), QString::fromUtf8(kComum));
  linhas << "                  from (";
  // The facts end in 'where 1 = 1', so they must come first and every condition added after them
  // can start with 'and'. Only the production table, the order and the weighing are inner joins; a
  // left join that finds nothing leaves nulls for the flags and reasons to test. A weighing
  // without a record id counts 0 in aberturas, since comparing with null matches no row.
  Acrescenta(linhas, kFatos);
  Acrescenta(linhas, kLinhaEOrdem);
  // These conditions use the aliases op, lo, pd, ra and rir, so they fit only after the facts.
  // trunc drops the time of day: an order dated 15:00 on the last day of the period still counts.
  // Once a box or slaughter date is given, weighings where that value is null drop out.
  Acrescenta(linhas, kEscopo);
  // Oracle puts nulls last in ascending order, so weighings without a product code follow the
  // others of their order.
  linhas << "                       ) f) g) h"
         << " order by h.ordem_producao, h.codigo_produto, h.numero_caixa, h.etiqueta";
  return linhas;
}

// The chamber, pallet and address are left joins, and a box is returned when one of them or its
// number is missing. There are no date parameters here, so the production period and the slaughter
// date do not narrow the boxes.
QStringList SqlConferenciaCaixas() {
  QStringList linhas;
  // FALTA uses the same leading separator as RAMOS. A box without a chamber, on a pallet without
  // an address, gives 'câmara, endereço do pallet'. The address is tested only when the pallet
  // exists, so a box without a pallet shows 'pallet' alone.
  linhas << "select t.id_tabela_pcp ordem_producao,"
         << "       lo.numero_caixa,"
         << "       c.descricao descricao_camara,"
         << "       pa.id_pallet,"
         << "       ea.descricao descricao_end_almoxarifado,"
         << "       substr(decode(lo.numero_caixa, null, ', número da caixa')"
         << "              || decode(c.id_camara, null, ', câmara')"
         << "              || decode(pa.id_pallet, null, ', pallet',"
         << "                        decode(ea.id_endereco_almoxarifado, null, ', endereço do pallet')), 3) falta"
         << "  from kalmo_pcp.tabela_pcp t"
         << "  join kalmo_pcp.item_tabela_pcp tai on tai.id_tabela_pcp = t.id_tabela_pcp"
         << "  join kalmo_pcp.lote_entrada lo on lo.id_item_tabela_pcp = tai.id_item_tabela_pcp"
         << "  left join kalmo_mat.camara c on c.id_camara = lo.id_camara"
         << "  left join kalmo_pcp.pallet pa on pa.id_pallet = lo.id_pallet"
         << "  left join kalmo_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = pa.id_endereco_almoxarifado"
         << " where (lo.numero_caixa is null or c.id_camara is null or pa.id_pallet is null"
         << "        or ea.id_endereco_almoxarifado is null)";
  // The fragments can follow because the table is named t here too and the tests for missing data
  // stand in parentheses. Without those, 'and' would bind tighter than 'or' and the filters would
  // apply to the last test only.
  Acrescenta(linhas, kLinhaEOrdem);
  // With a box number given, boxes without a number drop out, as null equals nothing.
  linhas << "   and (nvl(:numero_caixa,0) = 0 or lo.numero_caixa = :numero_caixa)"
         << " order by t.id_tabela_pcp, lo.numero_caixa";
  return linhas;
}

}  // namespace reports
