// rastreio open: the host's side of a session with the module, in the order
// the suite's main program uses: load, DBSyncXE, the report window, LibExit.
#include <cstdio>

#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/ConnectionValues.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace host {
namespace {

void printUsage() {
  std::printf(
      "Usage: rastreio open --server S [--company C] [--modeless] [--recall] [--library PATH]\n"
      "  --server S    the database: a demo database file, or a server name (see README)\n"
      "  --company C   the company code handed to the module\n"
      "  --modeless    open the report window without waiting (no clock check)\n"
      "  --recall      open the recall trace window \"Rastreabilidade Reversa\" instead\n"
      "  --library P   the module's shared library (default: beside rastreio)\n"
      "The account comes from RASTREIO_USER / RASTREIO_PASSWORD or the settings file\n"
      "%s; it is never taken from the command line.\n",
      qPrintable(platform::userSettingsPath()));
}

}  // namespace

int runOpen(const QStringList& args) {
  QString server, company, library = ModuleLibrary::defaultPath();
  bool modeless = false, recall = false;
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
      } else if (a == "--modeless") {
        modeless = true;
      } else if (a == "--recall") {
        recall = true;
      } else {
        line.unknownOption();
      }
    }
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio open: %s\n", e.what());
    return 2;
  }
  if (server.isEmpty()) {
    std::fprintf(stderr, "rastreio open: --server is required\n");
    return 2;
  }

  try {
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      if (recall) {
        if (!module.Ex_F_RRastreabilidadeReversa) throw platform::Error(QStringLiteral("this module has no recall trace"));
        module.Ex_F_RRastreabilidadeReversa(0, modeless ? 0 : 1);
        module.checkLastCall("Ex_F_RRastreabilidadeReversa");
        return;
      }
      module.Ex_F_RRastreabilidadeDesossa(0, modeless ? 0 : 1);
      module.checkLastCall("Ex_F_RRastreabilidadeDesossa");
    });
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio open: %s\n", e.what());
    return 1;
  }
}

}  // namespace host
