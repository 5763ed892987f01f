#pragma once
// The search dialogs' tests: the hand-made suite database behind the
// session's connection (its map rules and session set-up, company 1), with
// production tables whose descriptions hold quotes, wildcards and SQL, a
// recorder of message boxes and cursors that answers the modal showings, and
// helpers that press keys where the focus is, as a user does.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "data_access/ClientDataSet.h"
#include "session/U_Global_Library.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/RecordingUi.h"

namespace lookup_test {

// Descriptions of production tables of company 1 (line 10) added to the
// fixture, ids 301 on, each hostile to a statement built by pasting text.
extern const QStringList kHostileTexts;

class LookupTest : public ::testing::Test {
 protected:
  LookupTest();
  ~LookupTest() override;

  data::Connection& connection() { return library_.DBXConnection; }
  // Every row of a query as "a|b|c".
  QStringList rows(const QString& sql);
  void exec(const QString& sql);
  // A fingerprint of the tables the searches read: a test compares it before
  // and after typing hostile text.
  QString databaseFingerprint();

  testing_support::RecordingUi ui;

 private:
  testing_support::EnvironmentScope env_;
  QTemporaryDir dir_;
  TGlobal_Library library_;
};

// Shows a dialog's window as the user's active window.
void activate(QWidget& window);
// Types text, or presses a key, in the widget that has the focus.
void typeText(const QString& text);
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
QWidget* focused();
// Clicks a column title (a header section) with the mouse.
void clickTitle(QHeaderView& header, int section, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Double-clicks a cell of a table view.
void doubleClickCell(QTableView& view, int row, int column);

// The texts of one field over the visible records, in order (the current
// record is restored).
QStringList column(data::ClientDataSet& cds, int field);
QStringList column(data::ClientDataSet& cds, const QString& field);

}  // namespace lookup_test
