// The validated data-aware edit bound to a client data set whose rows come
// from a recording driver: typing edits the in-memory row only.
#include <QClipboard>
#include <QGuiApplication>

#include "controls/klDBEdit.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/controls/RecordingDriver.h"

using controls_test::brazilianSeparators;
using controls_test::ControlWindow;
using controls_test::DriverLog;

namespace {

// Types, pastes and moves the focus in a TklDBEdit bound to an open client data set, then compares
// the edit's text with the field's value. Typing puts the data set into edit state, and leaving
// the edit writes the text to the field. Two checks can hold the user there on leaving: a text the
// field cannot take is not written, while an invalid document number is written and only warned
// about. SetUp attaches the data source, and each test picks its field. The window is declared
// last, so the edit is destroyed before the data it is bound to.
class KlDBEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Focus and key events need an active window; when this fails, the test body is skipped.
    ASSERT_TRUE(w.active);
    connection.setDriverFactory([this](const data::ConnectionParams&) {
      return std::make_unique<controls_test::RecordingDriver>(
          log, std::vector<controls_test::FixedColumn>{
                   {{"CPF", data::DataType::AnsiString, 20, 0}, platform::Value("111.444.777-35")},
                   {{"QUANTIDADE", data::DataType::Int32, 9, 0}, platform::Value(7)}});
    });
    connection.open();
    query.setSqlText("SELECT CPF, QUANTIDADE FROM PRODUTORES");
    cds.setProvider(&provider);
    cds.open();
    edit.SetDataSource(&source);
  }

  platform::ScopedFormatSettings separators{brazilianSeparators()};
  testing_support::RecordingUi ui;
  DriverLog log;
  data::Connection connection;
  data::Query query{&connection};
  data::Provider provider{&query};
  data::ClientDataSet cds;
  data::DataSource source{&cds};
  ControlWindow<TklDBEdit> w;
  TklDBEdit& edit = *w.control;
};

TEST_F(KlDBEditTest, TypingEditsTheClientDataSetOnlyAndExitWritesTheField) {
  edit.SetDataField("CPF");
  EXPECT_EQ(edit.text(), "111.444.777-35");
  // Copies taken after opening, so that the comparison at the end shows only what editing and
  // posting caused.
  const QStringList statementsAfterOpen = log.prepared;
  const int executionsAfterOpen = log.executions;
  int exits = 0;
  edit.OnExit = [&](QObject*) { ++exits; };

  w.enter();
  edit.selectAll();
  QTest::keyClicks(&edit, "123.456.789-09");
  EXPECT_EQ(cds.state(), data::DataSetState::Edit);  // typing started the edit
  EXPECT_EQ(cds.fieldByName("CPF").asString(), "111.444.777-35");  // not written yet
  w.leave();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(cds.fieldByName("CPF").asString(), "123.456.789-09");
  cds.post();
  EXPECT_EQ(cds.fieldByName("CPF").asString(), "123.456.789-09");
  // Even post stays in memory: no statement was prepared or executed after the open.
  EXPECT_EQ(log.prepared, statementsAfterOpen);
  EXPECT_EQ(log.executions, executionsAfterOpen);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KlDBEditTest, FollowsTheFieldWhenItChangesElsewhere) {
  edit.SetDataField("QUANTIDADE");
  EXPECT_EQ(edit.text(), "7");
  cds.edit();
  cds.fieldByName("QUANTIDADE").setValue(42);
  // The edit follows the field at once, before any post and without having the focus.
  EXPECT_EQ(edit.text(), "42");
  cds.close();
  EXPECT_EQ(edit.text(), "");
}

TEST_F(KlDBEditTest, NumberFilterSwallowsSilently) {
  edit.SetDataField("CPF");
  // CPF is a text field that would take these characters, so the filtering seen here comes from
  // the Number option.
  edit.QuorvineOptions().SetNumber(true);
  QGuiApplication::clipboard()->setText("999");
  w.enter();
  edit.selectAll();
  // The full stop turns into the decimal comma, the second comma is dropped, and so are minus,
  // letter and space: 12.5,3-a 4 leaves 12,534.
  QTest::keyClicks(&edit, "12.5,3-a 4");
  // Paste is swallowed as well, so the 999 on the clipboard must not appear.
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  // Alt and Ctrl characters are filtered too: no letter, no undo.
  QTest::keyClick(&edit, Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "12,534");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "12,53");
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(KlDBEditTest, WithoutNumberCtrlKeysKeepTheirEditing) {
  edit.SetDataField("CPF");
  w.enter();
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.selectedText(), edit.text());
  QTest::keyClicks(&edit, "12");
  EXPECT_EQ(edit.text(), "12");
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  // One undo takes back both the typed digits and the selected text they replaced.
  EXPECT_EQ(edit.text(), "111.444.777-35");  // the typing is undone
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(KlDBEditTest, FieldRefusesCharactersItCannotHold) {
  edit.SetDataField("QUANTIDADE");
  w.enter();
  edit.selectAll();
  QTest::keyClicks(&edit, "3x");
  EXPECT_EQ(edit.text(), "3");
  // A character refused by the field's type beeps, while one refused by the Number option is
  // silent.
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(KlDBEditTest, FieldRefusingTheTextKeepsTheFocusWithoutExit) {
  edit.SetDataField("QUANTIDADE");
  int exits = 0;
  edit.OnExit = [&](QObject*) { ++exits; };
  // Pasting is the way to get letters into an integer edit, so the refusal happens only on
  // leaving.
  QGuiApplication::clipboard()->setText("abc");  // pasting is not filtered
  w.enter();
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  w.leave();
  // The field could not take abc: the focus returns with the text selected for retyping, OnExit
  // does not run, and the field keeps its 7.
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(edit.selectedText(), "abc");
  EXPECT_EQ(exits, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_TRUE(ui.messages[0].text.contains("abc"));
  EXPECT_EQ(cds.fieldByName("QUANTIDADE").asInteger(), 7);
}

TEST_F(KlDBEditTest, InvalidNumberOnExitWarnsKeepsFocusAndStillWrites) {
  // 123.456.789-09 has correct CPF check digits and -00 does not. The same valid CPF fails as a
  // CNPJ, which has 14 digits. With validation off, or with type Normal, no text is warned about.
  const struct {
    TTipo type;
    bool validate;
    const char* typed;
    const char* warning;  // nullptr: no message
  } cases[] = {
      {TTipo::Cpf, true, "123.456.789-00", "O CPF Informado é Inválido !"},
      {TTipo::Cnpj, true, "123.456.789-09", "O CNPJ Informado é Inválido !"},
      {TTipo::Cpf, true, "123.456.789-09", nullptr},
      {TTipo::Cpf, false, "xyz", nullptr},
      {TTipo::Normal, true, "xyz", nullptr},
  };
  edit.SetDataField("CPF");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit.QuorvineOptions().SetTypes(c.type);
    edit.QuorvineOptions().SetValidate(c.validate);
    ui.messages.clear();
    int exits = 0;
    edit.OnExit = [&](QObject*) { ++exits; };
    // After a case with a warning the focus is still in the edit, so this changes nothing and
    // selectAll makes the typing replace the old text.
    w.enter();
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    w.leave();
    // Unlike a text the field refuses, an invalid number still counts as an exit and reaches the
    // field; the warning comes in addition and brings the focus back.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(cds.fieldByName("CPF").asString(), QString(c.typed));
    if (c.warning) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
      EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.warning));
      EXPECT_TRUE(edit.hasFocus());
      EXPECT_EQ(edit.selectedText(), QString(c.typed));
    } else {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_TRUE(w.other->hasFocus());
    }
  }
}

}  // namespace
