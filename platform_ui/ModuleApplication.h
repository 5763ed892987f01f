#pragma once
// The module's application object. A host that is not a Qt program has no
// QApplication; the module then creates its own (headless when no display is
// reachable), named "Rastreabilidade Desossa" (the title a window without
// one of its own shows), and removes it again when the object goes. A host whose Qt
// application object is not a QApplication (a core or GUI application
// without widgets) is refused with platform::Error: Qt would end the process
// at the first window the module makes. The object owns the module's
// long-lived objects (its windows and the session module): whatever is still
// adopted when it is destroyed is destroyed with it, newest first. While an
// adopted window is shown, Qt's own dialogs and buttons speak the locale's
// language (see QtTranslations.h).
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QApplication;

namespace platform {

class QtTranslations;

class ModuleApplication {
 public:
  ModuleApplication();
  ~ModuleApplication();
  ModuleApplication(const ModuleApplication&) = delete;
  ModuleApplication& operator=(const ModuleApplication&) = delete;

  // Makes sure the hidden owner window of the module's windows and message
  // boxes exists; nothing happens when it already does.
  void ensureOwnerWindow();
  QWidget* ownerWindow() const { return owner_.get(); }

  // Takes ownership of an object; it is destroyed with the application object
  // unless it was destroyed before. A window holds Qt's translations while
  // it is shown.
  void adopt(QObject* object);
  // Destroys an adopted object now (nothing when it is already gone).
  void destroyOwned(QObject* object);
  // The adopted objects still alive, oldest first.
  std::vector<QObject*> owned() const;

  // Processes the window events that are already waiting.
  void processMessages();

  bool createdQApplication() const { return ownQApp_ != nullptr; }

 private:
  std::unique_ptr<QApplication> ownQApp_;
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<QtTranslations> translations_;
  std::vector<QPointer<QObject>> owned_;
};

}  // namespace platform
