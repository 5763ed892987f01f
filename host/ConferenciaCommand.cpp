// rastreio conferencia: the traceability check for the report's filters
// straight to a PDF or archive file (or the weighings of its lists to CSV
// or XLSX), through the module's batch export, in a session run as the
// suite's main program runs one. The filters are checked by the module with
// the report window's own checks and messages.
#include <QByteArray>
#include <cstdio>

#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/ExportOptions.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"
#include "platform/FileName.h"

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
    {"--out", "FILE", "the file to write; it is left as it was when the run fails"},
    {"--format", "pdf|archive|csv|xlsx", "pdf (default), archive, or the weighings of the lists as csv or xlsx"},
    kLibraryOption,
};

int run(const Arguments& args) {
  const QString library = args.value("--library", ModuleLibrary::defaultPath());
  const QString out = args.value("--out");
  QString server, company;
  ReportFilters f;
  std::int32_t format = 0;
  try {
    company = companyOption(args);
    f = reportFilters(args);
    if (args.has("--format")) format = formatOption(args.value("--format"));
    server = serverOption(args);
    if (!f.linha) throw platform::Error(QStringLiteral("--linha is required"));
    if (out.isEmpty()) throw platform::Error(QStringLiteral("--out is required"));
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio conferencia: %s\n", e.what());
    return 2;
  }

  return exportStatus("conferencia", [&] {
    const QByteArray file = platform::fileNameBytes(out);
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      callReportExport(module, module.RastreioExportaConferencia, "RastreioExportaConferencia", f, file, format);
    });
    std::printf("rastreio conferencia: %s written\n", file.constData());
  });
}

}  // namespace

const Command kConferenciaCommand{
    "conferencia",
    "check the report's completeness for its filters: every weighing accounted for, with the reason for each one "
    "the report leaves out",
    "--server [--company] --linha [--ordem] [--periodo] [--abate] [--caixa] --out [--format] [--library]",
    kOptions,
    "The filters are the report's and are checked with the report window's own checks: a refused filter prints the "
    "window's message and exits with status 1, writing nothing. {account}",
    run,
};

}  // namespace host
