#include "platform/ModuleApplication.h"

#include <QApplication>
#include <QCoreApplication>

namespace platform {
namespace {
// QApplication keeps references to argc and argv for its whole life.
int appArgc = 1;
char appName[] = "rastreio-module";
char* appArgv[] = {appName, nullptr};

// Without a display Qt would abort the process; pick the headless platform
// then, unless the caller chose one.
void chooseHeadlessPlatformWhenNoDisplay() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
}  // namespace

ModuleApplication::ModuleApplication() {
  if (QCoreApplication::instance() == nullptr) {
    chooseHeadlessPlatformWhenNoDisplay();
    ownQApp_ = std::make_unique<QApplication>(appArgc, appArgv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
}

ModuleApplication::~ModuleApplication() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete it->data();
  owned_.clear();
  owner_.reset();
  ownQApp_.reset();
}

void ModuleApplication::ensureOwnerWindow() {
  if (!owner_) owner_ = std::make_unique<QWidget>();
}

void ModuleApplication::adopt(QObject* object) {
  if (object) owned_.emplace_back(object);
}

void ModuleApplication::destroyOwned(QObject* object) {
  for (auto it = owned_.begin(); it != owned_.end(); ++it) {
    if (it->data() == object) {
      owned_.erase(it);
      delete object;
      return;
    }
  }
}

std::vector<QObject*> ModuleApplication::owned() const {
  std::vector<QObject*> alive;
  for (const auto& o : owned_)
    if (o) alive.push_back(o.data());
  return alive;
}

void ModuleApplication::processMessages() { QCoreApplication::processEvents(); }

}  // namespace platform
