#include "host/ModuleSession.h"

#include <QByteArray>

#include "platform/UserSettings.h"

namespace host {

void runModuleSession(const QString& library, const QString& server, const QString& company,
                      const std::function<void(ModuleLibrary&)>& work) {
  const QString user = platform::requireSetting(platform::kSettingUser);
  const QString password = platform::requireSetting(platform::kSettingPassword);
  QString text = "SERVER NAME=" + server + "\r\nUSER NAME=" + user + "\r\nPASSWORD=" + password + "\r\n";
  if (!company.isEmpty()) text += "DEFAULT COMPANY=" + company + "\r\n";
  const QByteArray connectionText = text.toUtf8();

  ModuleLibrary module(library);
  module.DBSyncXE(0, 0, connectionText.constData());
  try {
    module.checkLastCall("DBSyncXE");
    work(module);
  } catch (...) {
    module.LibExit();
    throw;
  }
  module.LibExit();
  module.checkLastCall("LibExit");
}

}  // namespace host
