// rastreio open: the host's side of a session with the module, in the order
// the suite's main program uses: load, DBSyncXE, the report window, LibExit.
#include <QApplication>
#include <cstdio>
#include <optional>

#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    kServerOption,
    kCompanyOption,
    {"--modeless", nullptr, "open the report window without waiting (no clock check)"},
    {"--recall", nullptr, "open the recall trace window \"Rastreabilidade Reversa\" instead"},
    {"--error-box", nullptr, "also show a failure in an error box (for a launcher without a terminal, such as the desktop entries)"},
    kLibraryOption,
};

// A launcher without a terminal would leave a failure unseen: show it to the
// user as the module shows its own errors. A program without a display has
// nowhere to show it.
void showInErrorBox(const char* message) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    return;
  static int argc = 1;
  static char name[] = "rastreio";
  static char* argv[] = {name, nullptr};
  std::optional<QApplication> app;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) app.emplace(argc, argv);
  platform::showErrorBox(QStringLiteral("rastreio open: %1").arg(QString::fromUtf8(message)));
}

int run(const Arguments& args) {
  const QString library = args.value("--library", ModuleLibrary::defaultPath());
  const bool modeless = args.has("--modeless"), recall = args.has("--recall");
  auto fail = [&](const char* message, int status) {
    std::fprintf(stderr, "rastreio open: %s\n", message);
    if (args.has("--error-box")) showInErrorBox(message);
    return status;
  };
  QString server, company;
  try {
    company = companyOption(args);
    server = serverOption(args);
  } catch (const platform::Error& e) {
    return fail(e.what(), 2);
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
    return fail(e.what(), 1);
  }
}

}  // namespace

const Command kOpenCommand{
    "open",
    "load the module, connect and open the report window",
    "--server [--company] [--modeless] [--recall] [--error-box] [--library]",
    kOptions,
    "The report window is shown modally and the command ends when the user closes it. {account}",
    run,
};

}  // namespace host
