/*
 * Runs the user interface calls against a RecordingUi, which stands in for platform::ui() while it
 * is in scope and keeps the messages, beeps, cursor and modal titles for the tests to read.
 * BusyCursor and runGuarded are checked through the same recorder, on normal and on throwing
 * exits.
 */
#include <QDialog>
#include <gtest/gtest.h>

#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"
#include "tests/support/RecordingUi.h"

using namespace platform;
using testing_support::RecordingUi;

TEST(UiServices, SeamRecordsKindAndText) {
  RecordingUi ui;
  platform::ui().showMessage(MessageKind::Warning, "Por favor informe a Data de Abate corretamente!", "Aviso");
  platform::ui().showMessage(MessageKind::Information, "SQL Executado com Sucesso !", "");
  platform::ui().beep();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8("Por favor informe a Data de Abate corretamente!"));
  EXPECT_EQ(ui.messages[1].kind, MessageKind::Information);
  EXPECT_EQ(ui.beeps, 1);
}

TEST(UiServices, SeamIsRemovedWithTheRecorder) {
  // Taken before the recorder exists, so the last check proves that the very same object is back
  // in place.
  UiServices* real = &platform::ui();
  {
    RecordingUi ui;
    EXPECT_EQ(&platform::ui(), &ui);
  }
  EXPECT_EQ(&platform::ui(), real);
}

TEST(BusyCursor, RestoredOnEveryWayOut) {
  RecordingUi ui;
  {
    BusyCursor busy;
    EXPECT_EQ(ui.currentCursor(), CursorShape::Hourglass);
  }
  EXPECT_EQ(ui.currentCursor(), CursorShape::Default);

  // The throw unwinds through busy, whose destructor puts the cursor back before the exception is
  // caught.
  EXPECT_THROW(
      {
        BusyCursor busy;
        throw Error("database went away");
      },
      Error);
  EXPECT_EQ(ui.currentCursor(), CursorShape::Default);

  EXPECT_FALSE(runGuarded([] {
    BusyCursor busy;
    abortSilently();
  }));
  EXPECT_EQ(ui.currentCursor(), CursorShape::Default);
}

TEST(RunGuarded, SilentAbortShowsNothingOtherErrorsShowTheErrorBox) {
  RecordingUi ui;
  EXPECT_TRUE(runGuarded([] {}));
  EXPECT_FALSE(runGuarded([] { abortSilently(); }));
  EXPECT_TRUE(ui.messages.empty());
  // The error's text must reach the box unchanged. No message was recorded before this call, so
  // exactly one is expected after it.
  EXPECT_FALSE(runGuarded([] { throw Error(QString::fromUtf8("ORA-01427: a subconsulta retornou mais de uma linha")); }));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8("ORA-01427: a subconsulta retornou mais de uma linha"));
}

TEST(UiServices, ModalShowingsAreAnsweredByTheTest) {
  RecordingUi ui;
  QDialog dialog;
  dialog.setWindowTitle("Visualização");
  // The callback runs while the dialog is showing, and what it returns becomes the result of
  // showModal. It answers one showing only.
  ui.answerNextModal([](QDialog& d) {
    EXPECT_TRUE(d.isVisible());
    return QDialog::Accepted;
  });
  EXPECT_EQ(platform::ui().showModal(dialog), QDialog::Accepted);
  EXPECT_EQ(platform::ui().showModal(dialog), QDialog::Rejected);  // no answer queued
  ASSERT_EQ(ui.modalTitles.size(), 2u);
  EXPECT_EQ(ui.modalTitles[0], QString::fromUtf8("Visualização"));
}
