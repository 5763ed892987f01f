// rastreio export: the report with given filters straight to a PDF or
// archive file (or its rows to CSV or XLSX), or to a print queue, through the
// module's batch export, in a session run as the suite's main program runs one. The filters are checked by the module with
// the report window's own checks and messages.
#include <QByteArray>
#include <cstdio>
#include <optional>

#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/ExportOptions.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/QuotedText.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    kServerOption,
    kCompanyOption,
    kLinhaOption,
    kOrdemOption,
    kPeriodoOption,
    kAbateOption,
    kCaixaOption,
    {"--agrupar-por-produto", nullptr,
     "group the report by product: one group, one total and one box list per product, \"Agrupado por produto\" "
     "in the page header (the rows of csv and xlsx in that order)"},
    {"--out", "FILE", "the file to write; it is left as it was when the run fails"},
    {"--format", "pdf|archive|csv|xlsx", "pdf (default), archive, or the report's rows as csv or xlsx"},
    {"--printer", "QUEUE",
     "print on the print queue instead (Default: the system's default printer), every page once, without a dialog"},
    kLibraryOption,
};

int run(const Arguments& args) {
  const QString library = args.value("--library", ModuleLibrary::defaultPath());
  const QString out = args.value("--out"), printer = args.value("--printer");
  QString server, company;
  ReportFilters f;
  std::int32_t format = 0;
  const bool porProduto = args.has("--agrupar-por-produto");
  try {
    company = companyOption(args);
    f = reportFilters(args);
    if (args.has("--format")) format = formatOption(args.value("--format"));
    server = serverOption(args);
    if (!f.linha) throw platform::Error(QStringLiteral("--linha is required"));
    if (out.isEmpty() == printer.isEmpty())
      throw platform::Error(QStringLiteral("either --out or --printer is required, not both"));
    if (args.has("--format") && !printer.isEmpty()) throw platform::Error(QStringLiteral("--format goes with --out"));
    if (!printer.isEmpty()) format = kPrintFormat;
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio export: %s\n", e.what());
    return 2;
  }

  return exportStatus("export", [&] {
    // The module takes the queue's name where a file's would go.
    const QByteArray file = printer.isEmpty() ? platform::fileNameBytes(out) : printer.toUtf8();
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      if (porProduto)
        callReportExport(module, module.RastreioExportaRelatorioPorProduto, "RastreioExportaRelatorioPorProduto", f,
                         file, format);
      else
        callReportExport(module, module.RastreioExportaRelatorio, "RastreioExportaRelatorio", f, file, format);
    });
    if (printer.isEmpty()) std::printf("rastreio export: %s written\n", file.constData());
    else std::printf("rastreio export: sent to the printer %s\n", qPrintable(platform::quoted(printer)));
  });
}

}  // namespace

const Command kExportCommand{
    "export",
    "run the report with given filters straight to a file (PDF, archive, CSV or XLSX) or a print queue",
    "--server [--company] --linha [--ordem] [--periodo] [--abate] [--caixa] [--agrupar-por-produto] "
    "(--out [--format] | --printer) [--library]",
    kOptions,
    "The filters are checked with the report window's own checks: a refused filter prints the window's message and "
    "exits with status 1, writing or printing nothing. {account}",
    run,
};

}  // namespace host
