/*
 * Routes what the module shows its user to one replaceable object. Callers go through ui(), which
 * picks the installed services at each call and falls back to a single QtUiServices made at first
 * use. showErrorBox() and runGuarded() also go through ui(), so installed services receive their
 * errors too. The installed pointer is plain shared state without a lock.
 */
#include "platform_ui/UiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/Errors.h"

namespace platform {
namespace {
// Not owned: whoever installs services keeps them alive until others, or nullptr, are installed.
UiServices* installed = nullptr;

QtUiServices& realServices() {
  static QtUiServices services;
  return services;
}
}  // namespace

UiServices& ui() { return installed ? *installed : realServices(); }

UiServices* installUi(UiServices* services) {
  // The previous pointer is returned so that a caller can put it back afterwards, which lets
  // installations nest.
  UiServices* previous = installed;
  installed = services;
  return previous;
}

void QtUiServices::showMessage(MessageKind kind, const QString& text, const QString& caption) {
  QMessageBox::Icon icon = kind == MessageKind::Warning ? QMessageBox::Warning
                           : kind == MessageKind::Error ? QMessageBox::Critical
                                                        : QMessageBox::Information;
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.exec();
}

void QtUiServices::beep() { QApplication::beep(); }

void QtUiServices::setCursor(CursorShape shape) {
  // One override at most: the hourglass replaces whatever was set and the
  // default removes every override.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // Two Hourglass calls in a row leave one override, so a single Default call ends both.
  if (shape == CursorShape::Hourglass) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

int QtUiServices::showModal(QDialog& dialog) { return dialog.exec(); }

QString QtUiServices::askSaveFileName(const QString& caption, const QString& suggestedName, const QStringList& filters,
                                      QString* chosenFilter) {
  // value(0) yields an empty string for an empty list, where indexing would be out of range.
  QString filter = filters.value(0);
  const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedName,
                                                    filters.join(QStringLiteral(";;")), &filter);
  if (chosenFilter) *chosenFilter = filter;
  return path;
}

void showErrorBox(const QString& message) { ui().showMessage(MessageKind::Error, message, "Erro"); }

// Exceptions not derived from std::exception pass through to the caller. The SilentAbort handler
// stays first, so that the general one can never show a box for it.
bool runGuarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    showErrorBox(QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace platform
