/*
 * Runs the caller's work between the module's DBSyncXE and LibExit, keeping the library loaded for
 * just that time.
 */
#include "host/ModuleSession.h"

#include <QByteArray>

#include "host/ConnectionValues.h"
#include "platform/UserSettings.h"

namespace host {

void runModuleSession(const QString& library, const QString& server, const QString& company,
                      const std::function<void(ModuleLibrary&)>& work) {
  const QString user = platform::requireSetting(platform::kSettingUser);
  const QString password = platform::requireSetting(platform::kSettingPassword);
  const QByteArray text = connectionText(server, user, password, company);

  ModuleLibrary module(library);
  module.DBSyncXE(0, 0, text.constData());
  try {
    module.checkLastCall("DBSyncXE");
    work(module);
  } catch (...) {
    // LibExit must run here, while the library is still loaded: unwinding past this function
    // destroys module and unloads it.
    module.LibExit();
    throw;
  }
  module.LibExit();
  module.checkLastCall("LibExit");
}

}  // namespace host
