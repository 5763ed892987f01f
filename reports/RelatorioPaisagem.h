#pragma once
// What the module's reports beside the traceability report (the recall
// trace, the traceability check) share of their layout: landscape A4 on the
// system's default printer with margins of 6.35 mm, the print dialog's file
// choices with their default files in the user's documents, a page header
// with the title and kLinhasDeFiltro lines restating the filters, and the
// traceability report's page footer.
#include <QString>
#include <QStringList>

#include "report_engine/FontSpec.h"

namespace report {
class Pipeline;
class Report;
}  // namespace report

namespace reports {

inline constexpr int kLinhasDeFiltro = 5;

report::FontSpec arial(double sizePt, bool bold);

// Names the report and its document, sets its page and output settings and
// its pipeline, and adds the page header: the title (ppLabelTitulo) over the
// filter lines (ppLabelFiltro1..kLinhasDeFiltro, empty until
// MostraFiltros). `arquivo` is the default file's name without extension.
void DefineRelatorioPaisagem(report::Report& relatorio, report::Pipeline& pipeline, const QString& nome,
                             const QString& titulo, const QString& arquivo);

// The page footer: "Kalmo - Sistemas Corporativos", "Usuário:" and the
// USUARIO field of the report's pipeline, the print time, the page number.
void RodapeDePagina(report::Report& relatorio);

// The filter lines into the page header, one a line (the rest empty).
void MostraFiltros(report::Report& relatorio, const QStringList& filtros);

}  // namespace reports
