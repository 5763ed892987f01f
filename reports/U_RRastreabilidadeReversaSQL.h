#pragma once
// The SQL text of the recall trace "Rastreabilidade Reversa": from an animal
// (its identification document number), a slaughter day (with or without the
// slaughter sequence), a producer, a farm or a slaughter period to every box
// that holds its meat. Run verbatim on the suite's Oracle database or on the
// embedded database; typed values only ever reach it as bound parameters.
//
// The weighings come from the same three origins as the traceability
// report's rows: animals with an identification document and a transit
// document (producer and farm from the producer's invoice), animals of a
// purchase order without a documented reception (producer and farm from the
// purchase order), and received items that arrived already traced (no
// producer or farm). Only production tables of companies that
// KALMO.PERMISSAO_EMPRESA allows count.
//
// Parameters, all input; a null (or 0 for the numbers) turns a filter off:
//   numero_dia       text   identification document number (dia.numero_dia,
//                           or the received item's dia)
//   data_abate       date   slaughter date, compared whole
//   sequencia_abate  float  slaughter sequence
//   produtor         float  producer, kalmo_ven.entidade.id_entidade
//   propriedade      float  farm, kalmo_pec.propriedade_rural.id_propriedade_rural
//   abate_inicial,   date   slaughter period, both days included (the
//   abate_final             statement takes it when abate_inicial is given)
// A filter that is off never drops a weighing for a null in its column.
//
// One row per box, production order, line and product, ordered by order,
// box number and product code; columns:
//   USUARIO (the database user, trimmed), ORDEM_PRODUCAO, ID_LINHA_PRODUCAO, DESCRICAO_LINHA, NUMERO_CAIXA,
//   DESCRICAO_CAMARA, DESCRICAO_END_ALMOXARIFADO, ID_PALLET, CODIGO_PRODUTO,
//   DESCRICAO_PRODUTO, PESAGENS (weighings of the matched animals in the box),
//   PESO (their weight), ANIMAIS (the matched animals' identifications,
//   sorted, separated by ", "; an animal without a document number shows
//   its slaughter date and sequence).
// A box without chamber, pallet or address is listed with those columns
// null; a weighing without a box is listed with a null box.
#include <QStringList>

namespace reports {

QStringList SqlRastreabilidadeReversa();

}  // namespace reports
