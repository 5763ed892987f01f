#pragma once
// The report definition of the recall trace: landscape A4; a page header
// with the title "Rastreabilidade Reversa" and up to five lines restating the
// filters (see RelatorioPaisagem.h, filled before each generation); a group
// per production order (ORDEM_PRODUCAO) whose header names the order and its
// line and captions the columns; one line per box (box, chamber, address,
// pallet, product, description, weighings, weight, animals); the order's
// totals of weighings and weight in the group footer; the grand totals in
// the summary; a page footer with the user, the print time and the page
// number.
//
// A run that finds nothing prints DefineRelatorioReversaVazio instead: the
// same header and the line ppLabelNada "Nenhuma caixa encontrada para os
// filtros informados." (its pipeline holds one empty row).
namespace report {
class Pipeline;
class Report;
}  // namespace report

namespace reports {

void DefineRelatorioReversa(report::Report& relatorio, report::Pipeline& pipeline);
void DefineRelatorioReversaVazio(report::Report& relatorio, report::Pipeline& linhaUnica);

}  // namespace reports
