#pragma once
// A session with the module as the suite's main program runs one: the
// library loaded with the dynamic loader, DBSyncXE with the connection text
// (server, the account from the settings, company), then the caller's work,
// then LibExit, also when the work fails. Every failure throws
// platform::Error with its message; values that the connection text cannot
// carry are refused before the module is loaded (see ConnectionValues.h).
#include <QString>
#include <functional>

#include "host/ModuleLibrary.h"

namespace host {

void runModuleSession(const QString& library, const QString& server, const QString& company,
                      const std::function<void(ModuleLibrary&)>& work);

}  // namespace host
