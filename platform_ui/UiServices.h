#pragma once
// The one seam through which the module talks to the user outside its own
// windows: message boxes, the system beep, the mouse cursor, modal showings
// and the question for a file to save. The module-wide instance shows real
// Qt dialogs; tests install their own to answer and record what the user
// would have seen.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace platform {

enum class MessageKind { Warning, Error, Information };
enum class CursorShape { Default, Hourglass };

class UiServices {
 public:
  virtual ~UiServices() = default;

  // A message box with one OK button; returns when it is dismissed.
  virtual void showMessage(MessageKind kind, const QString& text, const QString& caption) = 0;
  // The system beep.
  virtual void beep() = 0;
  // The application-wide mouse cursor.
  virtual void setCursor(CursorShape shape) = 0;
  // Shows a dialog modally and returns its result code (QDialog::Accepted,
  // QDialog::Rejected or the code given to done()).
  virtual int showModal(QDialog& dialog) = 0;
  // Asks for the name of a file to save: `filters` are "Description (*.ext)"
  // texts, the first preselected. Returns the chosen path, empty when the
  // user cancels; *chosenFilter (when given) receives the filter in force.
  // Replacing an existing file is confirmed with the user first.
  virtual QString askSaveFileName(const QString& caption, const QString& suggestedName, const QStringList& filters,
                                  QString* chosenFilter) = 0;
};

// The services in use: the installed ones, else the real Qt ones.
UiServices& ui();

// Installs services (nullptr restores the real ones); returns the previous
// installation (nullptr when the real ones were in use).
UiServices* installUi(UiServices* services);

// The real services: QMessageBox, QApplication::beep, the override cursor,
// QDialog::exec and QFileDialog.
class QtUiServices : public UiServices {
 public:
  void showMessage(MessageKind kind, const QString& text, const QString& caption) override;
  void beep() override;
  void setCursor(CursorShape shape) override;
  int showModal(QDialog& dialog) override;
  QString askSaveFileName(const QString& caption, const QString& suggestedName, const QStringList& filters,
                          QString* chosenFilter) override;
};

// Runs an action as a window's event handler does: a silent abort ends it
// quietly, any other error is shown in the error box. Returns true when the
// action ended normally.
bool runGuarded(const std::function<void()>& action);

// Shows an error in the error box (caption "Erro").
void showErrorBox(const QString& message);

}  // namespace platform
