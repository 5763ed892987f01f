// rastreio recall: the recall trace with given filters straight to a file,
// through the module's RastreioExportaReversa, in a session run as the
// suite's main program runs one. The module checks the filters with the
// recall window's own checks and messages.
#include <cstdio>

#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/ConnectionValues.h"
#include "host/ExportOptions.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/UserSettings.h"

namespace host {
namespace {

void printUsage() {
  std::printf(
      "Usage: rastreio recall --server S [--company C]\n"
      "         (--sisbov N | --abate DD/MM/YYYY [--sequencia N] | --produtor N | --propriedade N |\n"
      "          --periodo-abate DD/MM/YYYY:DD/MM/YYYY)...\n"
      "         --out FILE [--format pdf|archive|csv|xlsx] [--library PATH]\n"
      "  --sisbov N         the animal's identification document number\n"
      "  --abate D          the slaughter date, with --sequencia N the slaughter sequence\n"
      "  --produtor N       the producer's number\n"
      "  --propriedade N    the farm's number\n"
      "  --periodo-abate A:B  the slaughter period, first and last day\n"
      "At least one filter; several narrow the search together.\n"
      "  --out FILE         the file to write; it is left as it was when the run fails\n"
      "  --format F         pdf (default), archive, or the boxes as csv or xlsx\n"
      "  --library P        the module's shared library (default: beside rastreio)\n"
      "The account comes from RASTREIO_USER / RASTREIO_PASSWORD or the settings file\n"
      "%s; it is never taken from the command line.\n",
      qPrintable(platform::userSettingsPath()));
}

}  // namespace

int runRecall(const QStringList& args) {
  QString server, company, library = ModuleLibrary::defaultPath(), out;
  std::optional<QByteArray> sisbov, abate, sequencia, produtor, propriedade, inicial, final_;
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
      } else if (a == "--sisbov") {
        sisbov = line.value().toUtf8();
      } else if (a == "--abate") {
        abate = line.value().toUtf8();
      } else if (a == "--sequencia") {
        sequencia = line.value().toUtf8();
      } else if (a == "--produtor") {
        produtor = line.value().toUtf8();
      } else if (a == "--propriedade") {
        propriedade = line.value().toUtf8();
      } else if (a == "--periodo-abate") {
        periodOption(line.value(), inicial, final_);
      } else if (a == "--out") {
        out = line.value();
      } else if (a == "--format") {
        format = formatOption(line.value());
      } else {
        line.unknownOption();
      }
    }
    if (server.isEmpty()) throw platform::Error(QStringLiteral("--server is required"));
    if (out.isEmpty()) throw platform::Error(QStringLiteral("--out is required"));
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio recall: %s\n", e.what());
    return 2;
  }

  try {
    const QByteArray file = out.toUtf8();
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      if (!module.RastreioExportaReversa) throw platform::Error(QStringLiteral("this module has no recall trace"));
      const std::int32_t result =
          module.RastreioExportaReversa(orNull(sisbov), orNull(abate), orNull(sequencia), orNull(produtor),
                                        orNull(propriedade), orNull(inicial), orNull(final_), file.constData(), format);
      if (result == 1) throw RefusedFilter(module.lastFailure());
      // Nothing found is no failure: the file says so too.
      if (result == 3) {
        std::printf("%s\n", qPrintable(module.lastFailure()));
        return;
      }
      module.checkLastCall("RastreioExportaReversa");
    });
    std::printf("rastreio recall: %s written\n", file.constData());
    return 0;
  } catch (const RefusedFilter& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio recall: %s\n", e.what());
    return 1;
  }
}

}  // namespace host
