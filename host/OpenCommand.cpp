// rastreio open: the host's side of a session with the module, in the order
// the suite's main program uses: load, DBSyncXE, the report window, LibExit.
#include <cstdio>

#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    kServerOption,
    kCompanyOption,
    {"--modeless", nullptr, "open the report window without waiting (no clock check)"},
    {"--recall", nullptr, "open the recall trace window \"Rastreabilidade Reversa\" instead"},
    kLibraryOption,
};

int run(const Arguments& args) {
  const QString library = args.value("--library", ModuleLibrary::defaultPath());
  const bool modeless = args.has("--modeless"), recall = args.has("--recall");
  QString server, company;
  try {
    company = companyOption(args);
    server = serverOption(args);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio open: %s\n", e.what());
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

}  // namespace

const Command kOpenCommand{
    "open",
    "load the module, connect and open the report window",
    "--server [--company] [--modeless] [--recall] [--library]",
    kOptions,
    "The report window is shown modally and the command ends when the user closes it. {account}",
    run,
};

}  // namespace host
