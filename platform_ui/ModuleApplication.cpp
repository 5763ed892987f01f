#include "platform_ui/ModuleApplication.h"

#include <QApplication>
#include <QCoreApplication>

#include "platform/Errors.h"
#include "platform_ui/QtTranslations.h"

namespace platform {
namespace {
// QApplication keeps references to argc and argv for its whole life.
int appArgc = 1;
char appName[] = "rastreio-module";
char* appArgv[] = {appName, nullptr};
const char kModuleTitle[] = "Rastreabilidade Desossa";

// Without a display Qt would abort the process; pick the headless platform
// then, unless the caller chose one.
void chooseHeadlessPlatformWhenNoDisplay() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
}  // namespace

ModuleApplication::ModuleApplication() {
  // A host whose application object has no GUI cannot show the module's
  // windows, and Qt ends the process at the first widget made: refuse here.
  if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw Error(QStringLiteral("The host's Qt application object has no widgets (it is not a QApplication): "
                               "the module's windows cannot be made in this process"));
  if (QCoreApplication::instance() == nullptr) {
    chooseHeadlessPlatformWhenNoDisplay();
    ownQApp_ = std::make_unique<QApplication>(appArgc, appArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The window system shows the application's name as the title of a
    // window that has none of its own (the lookup dialog, a message box
    // without a caption): the module's title, not the program's name.
    QCoreApplication::setApplicationName(QString::fromUtf8(kModuleTitle));
  }
  translations_ = std::make_unique<QtTranslations>();
}

ModuleApplication::~ModuleApplication() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete it->data();
  owned_.clear();
  translations_.reset();
  owner_.reset();
  ownQApp_.reset();
}

void ModuleApplication::ensureOwnerWindow() {
  if (!owner_) owner_ = std::make_unique<QWidget>();
}

void ModuleApplication::adopt(QObject* object) {
  if (!object) return;
  owned_.emplace_back(object);
  if (auto* window = qobject_cast<QWidget*>(object)) translations_->follow(window);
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
