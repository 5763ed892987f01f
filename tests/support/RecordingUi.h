#pragma once
// Test stand-in for the user-interaction seam: records every message box,
// beep, cursor change, modal showing and save-file question, and lets a test
// answer modal showings and save-file questions. Installed for the life of the object.
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform_ui/UiServices.h"

namespace testing_support {

struct RecordedMessage {
  platform::MessageKind kind;
  QString text;
  QString caption;
};

class RecordingUi : public platform::UiServices {
 public:
  RecordingUi();
  ~RecordingUi() override;

  void showMessage(platform::MessageKind kind, const QString& text, const QString& caption) override;
  void beep() override { ++beeps; }
  void setCursor(platform::CursorShape shape) override { cursors.push_back(shape); }
  int showModal(QDialog& dialog) override;

  // Answers the next modal showing: the function may work with the dialog
  // (it is shown modally, not yet closed) and returns the dialog's result. Without a
  // queued answer a modal showing is rejected.
  void answerNextModal(std::function<int(QDialog&)> answer) { modalAnswers.push_back(std::move(answer)); }

  QString askSaveFileName(const QString& caption, const QString& suggestedName, const QStringList& filters,
                          QString* chosenFilter) override;
  // Answers the next save-file question with a path and the filter in force
  // (empty: the first offered). Without a queued answer the question is
  // cancelled.
  void answerNextSaveFile(const QString& path, const QString& filter = {}) {
    saveFileAnswers.push_back({path, filter});
  }
  struct SaveFileQuestion {
    QString caption;
    QString suggestedName;
    QStringList filters;
  };
  std::vector<SaveFileQuestion> saveFileQuestions;
  std::deque<std::pair<QString, QString>> saveFileAnswers;

  platform::CursorShape currentCursor() const {
    return cursors.empty() ? platform::CursorShape::Default : cursors.back();
  }

  std::vector<RecordedMessage> messages;
  int beeps = 0;
  std::vector<platform::CursorShape> cursors;
  std::vector<QString> modalTitles;
  std::deque<std::function<int(QDialog&)>> modalAnswers;

 private:
  platform::UiServices* previous_;
};

}  // namespace testing_support
