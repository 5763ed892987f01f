#pragma once
// The SQL texts of the traceability check "Conferência de Rastreabilidade":
// which weighings the traceability report's statement (Q_Relatorio, see
// U_RRastreabilidadeDesossaSQL.h) prints, how many times, and why it leaves
// out the others. Run verbatim on the suite's Oracle database or on the
// embedded database; the filters only ever reach them as bound parameters.
//
// Both take the report's six parameters under the report's names (so that
// AplicaFiltros binds them): linha_producao, ordem_producao (0 or null: off),
// data_producao_inicial, data_producao_final, data_abate (null: off),
// numero_caixa (0 or null: off).
//
// Weighings in scope: every weighing of the production orders that match
// the line, order and production period filters, narrowed to the box and
// the slaughter date when those are given. Unlike the report's own filters,
// a filter that is off keeps the rows whose column is null: those are the
// rows the report drops, which the check must show.
//
// Every join of the report's branches is on a key of the joined table, so a
// branch returns a weighing at most once; here each join is a left join on
// the same key, and a branch "returns" the weighing when every row it joins
// exists and every column its filters compare with themselves is not null.
#include <QStringList>

namespace reports {

// One row per weighing in scope, ordered by production order, product code,
// box number and label. Columns:
//   USUARIO              the database user, trimmed
//   ORDEM_PRODUCAO       the production order (id_tabela_pcp)
//   DESCRICAO_LINHA      its line's description
//   CODIGO_PRODUTO, DESCRICAO_PRODUTO   the product (null when missing)
//   NUMERO_CAIXA         the box number of the weighing's input lot
//   ETIQUETA, LADO       the traceability label and its 15th character
//   PESO                 the weight
//   ID_REGISTRO_ABATE    the weighing's slaughter record
//   DATA_ABATE, SEQUENCIA_ABATE, NUMERO_DIA   the animal where known: of the
//                        slaughter record, or of the received traced item
//                        for a weighing without one
//   RAMO1, RAMO2, RAMO3  1 when that branch of the report returns the
//                        weighing, else 0 (1: the animal's documents; 2: a
//                        purchase order without a documented reception;
//                        3: a received traced item)
//   VEZES                how many times the report prints it (their sum)
//   RAMOS                the branches that print it, e.g. "1, 2"
//   SITUACAO             "Impressa uma vez", "Impressa N vezes", "Não impressa"
//   ABERTURAS            the chamber-opening rows of its animal and half
//                        (the label's side letter); more than one makes the
//                        report fail when a weighing of branch 1 or 2 has it
//   COD_MOTIVO, MOTIVO   for a weighing not printed, the first reason that
//                        applies (1 to 11, in the order of the README), and
//   FALTA                what exactly is missing, where the reason has more
//                        to say; all three null for a printed weighing
QStringList SqlConferenciaPesagens();

// The boxes of the production orders matching the line and order filters
// (and the box, when given) that the report's box section (Q_Caixas) leaves
// out, ordered by order and box number. Columns: ORDEM_PRODUCAO,
// NUMERO_CAIXA, DESCRICAO_CAMARA, ID_PALLET, DESCRICAO_END_ALMOXARIFADO
// (null where missing), FALTA (what is missing: "número da caixa",
// "câmara", "pallet", "endereço do pallet", separated by ", ").
QStringList SqlConferenciaCaixas();

}  // namespace reports
