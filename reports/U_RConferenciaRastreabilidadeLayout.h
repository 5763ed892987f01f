#pragma once
// The report definition of the traceability check "Conferência de
// Rastreabilidade", and the lines it prints.
//
// Landscape A4; a page header with the title and up to five lines restating
// the filters (see RelatorioPaisagem.h); then, each part on pages of its
// own, one after the other:
//   1 the balance per production order and product (a group per order with
//     its totals, the grand total, and one line per list saying how much it
//     holds: ppLabelIndice1..4);
//   2 the weighings not printed, grouped by reason, with what is missing;
//   3 the weighings printed more than once, with how many times and the
//     branches that print them, grouped by order;
//   4 the carcass halves with more than one chamber-opening row;
//   5 the boxes the box section leaves out, grouped by order, with what is
//     missing.
// A part with no line is left out. When nothing is in scope a single line
// says so (part 0). The page footer is the traceability report's.
//
// It is one report over one pipeline of lines (CamposConferencia): PARTE
// is the outer group, CHAVE the inner one (the order, or the reason), and
// each band shows the components of the part it prints (a component's tag
// is its part + 1; 0 shows in every part).
#include <QStringList>

struct TApuracaoConferencia;

namespace report {
class MemoryPipeline;
class Pipeline;
class Report;
}  // namespace report

namespace reports {

enum ParteConferencia {
  kParteVazia = 0,
  kParteBalanco = 1,
  kParteNaoImpressas = 2,
  kParteMaisDeUmaVez = 3,
  kParteAberturas = 4,
  kParteCaixasFora = 5,
};

// The fields of the lines.
QStringList CamposConferencia();

void DefineRelatorioConferencia(report::Report& relatorio, report::Pipeline& linhas);

// Replaces the lines with those of the tally, each with the user (the
// page footer's USUARIO).
void PreencheConferencia(const TApuracaoConferencia& apuracao, const QString& usuario, report::MemoryPipeline& linhas);

// The captions that come from the run: the filter lines and the lines of
// the balance that sum up each list.
void LegendasConferencia(report::Report& relatorio, const QStringList& filtros, const TApuracaoConferencia& apuracao);

}  // namespace reports
