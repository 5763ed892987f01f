// rastreio export: the report with given filters straight to a PDF or
// archive file (or its rows to CSV or XLSX), or to a print queue, through the
// module's batch export, in a session run as the suite's main program runs one. The filters are checked by the module with
// the report window's own checks and messages.
#include <QByteArray>
#include <cstdio>
#include <optional>

#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/ConnectionValues.h"
#include "host/ExportOptions.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace host {
namespace {

void printUsage() {
  std::printf(
      "Usage: rastreio export --server S [--company C] --linha N [--ordem N]\n"
      "                       [--periodo DD/MM/YYYY:DD/MM/YYYY] [--abate DD/MM/YYYY] [--caixa N]\n"
      "                       (--out FILE [--format pdf|archive|csv|xlsx] | --printer QUEUE) [--library PATH]\n"
      "  --server S     the database: a demo database file, or a server name (see README)\n"
      "  --company C    the company code handed to the module\n"
      "  --linha N      the production line\n"
      "  --ordem N      the production order (default 0: every order)\n"
      "  --periodo A:B  the production period, first and last day\n"
      "  --abate D      the slaughter date\n"
      "  --caixa N      the box number (0: every box)\n"
      "  --out FILE     the file to write; it is left as it was when the run fails\n"
      "  --format F     pdf (default), archive, or the report's rows as csv or xlsx\n"
      "  --printer Q    print on the print queue Q instead (Default: the system's default\n"
      "                 printer), every page once, without a dialog\n"
      "  --library P    the module's shared library (default: beside rastreio)\n"
      "The account comes from RASTREIO_USER / RASTREIO_PASSWORD or the settings file\n"
      "%s; it is never taken from the command line.\n",
      qPrintable(platform::userSettingsPath()));
}

}  // namespace

int runExport(const QStringList& args) {
  QString server, company, library = ModuleLibrary::defaultPath(), out, printer;
  bool formatGiven = false;
  std::optional<double> linha;
  double ordem = 0;
  std::optional<QByteArray> inicial, final_, abate, caixa;
  std::int32_t format = 0;
  try {
    for (CommandLine line(args); !line.atEnd();) {
      const QString a = line.next();
      if (a == "--help" || a == "-h") {
        printUsage();
        return 0;
      } else if (a == "--server") {
        server = line.value();
      } else if (a == "--company") {
        company = companyOption(line.value());
      } else if (a == "--library") {
        library = line.value();
      } else if (a == "--linha") {
        linha = numberOption(a, line.value());
      } else if (a == "--ordem") {
        ordem = numberOption(a, line.value());
      } else if (a == "--periodo") {
        periodOption(line.value(), inicial, final_);
      } else if (a == "--abate") {
        abate = line.value().toUtf8();
      } else if (a == "--caixa") {
        caixa = line.value().toUtf8();
      } else if (a == "--out") {
        out = line.value();
      } else if (a == "--printer") {
        printer = line.value();
      } else if (a == "--format") {
        formatGiven = true;
        format = formatOption(line.value());
      } else {
        line.unknownOption();
      }
    }
    if (server.isEmpty()) throw platform::Error(QStringLiteral("--server is required"));
    if (!linha) throw platform::Error(QStringLiteral("--linha is required"));
    if (out.isEmpty() == printer.isEmpty())
      throw platform::Error(QStringLiteral("either --out or --printer is required, not both"));
    if (formatGiven && !printer.isEmpty()) throw platform::Error(QStringLiteral("--format goes with --out"));
    if (!printer.isEmpty()) format = kPrintFormat;
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio export: %s\n", e.what());
    return 2;
  }

  try {
    // The module takes the queue's name where a file's would go.
    const QByteArray file = (printer.isEmpty() ? out : printer).toUtf8();
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      const std::int32_t result = module.RastreioExportaRelatorio(*linha, ordem, orNull(inicial), orNull(final_),
                                                                  orNull(abate), orNull(caixa), file.constData(), format);
      if (result == 1) throw RefusedFilter(module.lastFailure());
      module.checkLastCall("RastreioExportaRelatorio");
    });
    if (printer.isEmpty()) std::printf("rastreio export: %s written\n", file.constData());
    else std::printf("rastreio export: sent to the printer %s\n", file.constData());
    return 0;
  } catch (const RefusedFilter& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio export: %s\n", e.what());
    return 1;
  }
}

}  // namespace host
