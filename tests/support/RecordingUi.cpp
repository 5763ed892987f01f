/*
 * Puts itself in place of the current UI services and restores them on destruction, so nested
 * instances must end in reverse order. Questions are recorded before an answer is looked up, so
 * unanswered ones are kept too.
 */
#include "tests/support/RecordingUi.h"

namespace testing_support {

RecordingUi::RecordingUi() : previous_(platform::installUi(this)) {}

RecordingUi::~RecordingUi() { platform::installUi(previous_); }

void RecordingUi::showMessage(platform::MessageKind kind, const QString& text, const QString& caption) {
  messages.push_back({kind, text, caption});
}

int RecordingUi::showModal(QDialog& dialog) {
  modalTitles.push_back(dialog.windowTitle());
  if (modalAnswers.empty()) return QDialog::Rejected;
  auto answer = std::move(modalAnswers.front());
  // Removed before it runs, so a dialog opened from inside the answer takes the next one.
  modalAnswers.pop_front();
  // Shown modally, as a dialog's own exec() shows it.
  const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
  dialog.setAttribute(Qt::WA_ShowModal, true);
  dialog.show();
  int result = answer(dialog);
  dialog.hide();
  dialog.setAttribute(Qt::WA_ShowModal, wasModal);
  // Keeps dialog.result() in step with the returned value.
  dialog.setResult(result);
  return result;
}

QString RecordingUi::askSaveFileName(const QString& caption, const QString& suggestedName, const QStringList& filters,
                                     QString* chosenFilter) {
  saveFileQuestions.push_back({caption, suggestedName, filters});
  if (saveFileAnswers.empty()) return {};
  auto [path, filter] = saveFileAnswers.front();
  saveFileAnswers.pop_front();
  // With no filters offered, value(0) yields an empty string.
  if (chosenFilter) *chosenFilter = filter.isEmpty() ? filters.value(0) : filter;
  return path;
}

}  // namespace testing_support
