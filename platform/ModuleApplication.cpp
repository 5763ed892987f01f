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
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete it->data();
  windows_.clear();
  owner_.reset();
  ownQApp_.reset();
}

void ModuleApplication::ensureOwnerWindow() {
  if (!owner_) owner_ = std::make_unique<QWidget>();
}

void ModuleApplication::adopt(QWidget* window) {
  if (window) windows_.emplace_back(window);
}

void ModuleApplication::destroyWindow(QWidget* window) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->data() == window) {
      windows_.erase(it);
      delete window;
      return;
    }
  }
}

std::vector<QWidget*> ModuleApplication::windows() const {
  std::vector<QWidget*> alive;
  for (const auto& w : windows_)
    if (w) alive.push_back(w.data());
  return alive;
}

void ModuleApplication::processMessages() { QCoreApplication::processEvents(); }

}  // namespace platform
