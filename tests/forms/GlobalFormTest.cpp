// The base window: its frame and tool bar strip, the Enter key walking
// through fields and grid columns, and the provider flags of a data set's
// fields.
#include <QLineEdit>

#include "controls/NumEdit.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "forms/C_Global_Form7.h"
#include "forms/DataGrid.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "tests/controls/RecordingDriver.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/RecordingUi.h"

using data::ProviderFlag;
using data::ProviderFlags;
using forms_test::FieldsOnly;

namespace {

// A client data set of one row with the fields ID, NOME and PESO.
struct ThreeFields {
  controls_test::DriverLog log;
  data::Connection connection;
  data::Query query{&connection};
  data::Provider provider{&query};
  data::ClientDataSet cds;
  data::DataSource source{&cds};

  ThreeFields() {
    connection.setDriverFactory([this](const data::ConnectionParams&) {
      return std::make_unique<controls_test::RecordingDriver>(
          log, std::vector<controls_test::FixedColumn>{
                   {{"ID", data::DataType::Int32, 9, 0}, platform::Value(1)},
                   {{"NOME", data::DataType::AnsiString, 20, 0}, platform::Value("Maria")},
                   {{"PESO", data::DataType::Double, 0, 0}, platform::Value(12.5)}});
    });
    connection.open();
    query.setSqlText("SELECT ID, NOME, PESO FROM T");
    cds.setProvider(&provider);
    cds.open();
  }
};

// A base window with three fields in tab order: a numeric edit, a plain
// edit and a grid of the three fields.
struct Window {
  testing_support::RecordingUi ui;
  ThreeFields data;
  TCF_Global_Form7 form;
  TNumEdit* number = new TNumEdit(&form);
  controls::EditControl* text = new controls::EditControl(&form);
  forms::DataGrid* grid = new forms::DataGrid(&form);
  std::vector<int> keysSeen;  // keys that reached the plain edit

  Window() {
    number->setGeometry(10, 50, 80, 21);
    text->setGeometry(10, 80, 80, 21);
    grid->setGeometry(10, 110, 300, 150);
    grid->SetDataSource(&data.source);
    text->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { keysSeen.push_back(key); };
  }
};

}  // namespace

TEST(GlobalForm, FrameAndToolBarStrip) {
  TCF_Global_Form7 form;
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("<Inserir um Título>"));
  EXPECT_EQ(form.size(), QSize(615, 335));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // not resizable
  EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
  EXPECT_EQ(form.Panel_TopToolBar->geometry(), QRect(0, 0, 615, 5));
  EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 5, 615, 30));
  EXPECT_EQ(form.Bevel_Panel->geometry(), QRect(0, 34, 615, 3));
  // The strip is white and follows the window's width.
  EXPECT_EQ(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
  form.show();
  form.setClientSize(560, 255);
  EXPECT_EQ(form.Panel_ToolBar->width(), 560);
  // A button added to the tool bar stands after the left-hand gap and the
  // one-pixel panel, 2 pixels from the bar's top.
  auto* button = form.ToolBar1->addButton("B_Teste", "&Teste", "hint", 65);
  QApplication::processEvents();
  EXPECT_EQ(form.Template_Separator1->width(), 4);
  EXPECT_EQ(form.Panel_Separator_1->size(), QSize(1, 26));
  EXPECT_EQ(button->geometry(), QRect(5, 2, 65, 26));
}

TEST(GlobalForm, EnterWalksThroughTheFieldsAndIsSwallowed) {
  Window w;
  ASSERT_TRUE(forms_test::showActive(w.form));
  w.number->setFocus(Qt::TabFocusReason);
  w.number->SetDecimals(0);
  w.number->SetValue(5);
  QTest::keyClick(w.number, Qt::Key_Return);
  EXPECT_TRUE(w.text->hasFocus());
  // A carriage return reaching the numeric edit would have beeped.
  EXPECT_EQ(w.ui.beeps, 0);
  EXPECT_EQ(w.number->text(), "5");
  QTest::keyClick(w.text, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(w.grid->hasFocus());
  EXPECT_TRUE(w.keysSeen.empty());
  EXPECT_TRUE(w.form.isVisible());
}

TEST(GlobalForm, OtherKeysReachTheControl) {
  Window w;
  ASSERT_TRUE(forms_test::showActive(w.form));
  const struct {
    Qt::Key key;
    const char* text;
    bool focusStays;
  } cases[] = {
      {Qt::Key_A, "a", true},
      {Qt::Key_Escape, "", true},
      {Qt::Key_Tab, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    w.text->setFocus(Qt::TabFocusReason);
    w.text->clear();
    w.keysSeen.clear();
    QTest::keyClick(w.text, c.key);
    EXPECT_EQ(w.text->text(), QString(c.text));
    EXPECT_EQ(w.text->hasFocus(), c.focusStays);
    EXPECT_TRUE(w.form.isVisible());  // Escape closes nothing
    if (c.key != Qt::Key_Tab) {
      EXPECT_EQ(w.keysSeen, std::vector<int>{c.key});
    }
  }
}

TEST(GlobalForm, EnterInAGridMovesTheSelectedColumnAndWraps) {
  Window w;
  ASSERT_TRUE(forms_test::showActive(w.form));
  w.grid->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(w.grid->FieldCount(), 3);
  const struct {
    int from, to;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& c : cases) {
    w.grid->SetSelectedIndex(c.from);
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->SelectedIndex(), c.to) << "from " << c.from;
    EXPECT_TRUE(w.grid->hasFocus());
  }
  // The grid receives the Enter too: it activates the current cell.
  int activated = 0;
  QObject::connect(w.grid, &QAbstractItemView::activated, [&] { ++activated; });
  QTest::keyClick(w.grid, Qt::Key_Return);
  EXPECT_EQ(activated, 1);
}

TEST(GlobalForm, SetFlagFieldReplacesFlagsAndClearsRequired) {
  TCF_Global_Form7 form;
  FieldsOnly set({"ID", "NOME", "VALOR"});
  for (int i = 0; i < 3; ++i) set.field(i).setRequired(true);
  const ProviderFlags keyFlags{ProviderFlag::InKey, ProviderFlag::InWhere};

  form.SetFlagField(set, {}, keyFlags);
  EXPECT_EQ(set.field(0).providerFlags(), ProviderFlags({ProviderFlag::InUpdate, ProviderFlag::InWhere}));
  EXPECT_TRUE(set.field(0).required());

  form.SetFlagField(set, {"ID"}, keyFlags);
  form.SetFlagField(set, {"valor"}, {});  // the by-name lookup ignores case
  EXPECT_EQ(set.field(0).providerFlags(), keyFlags);
  EXPECT_FALSE(set.field(0).required());
  EXPECT_EQ(set.field(2).providerFlags(), ProviderFlags());
  EXPECT_FALSE(set.field(2).required());

  // A missing name fails there; the fields before it keep their new flags.
  try {
    form.SetFlagField(set, {"NOME", "FALTA", "ID"}, ProviderFlag::Hidden);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("FALTA"));
  }
  EXPECT_EQ(set.field(1).providerFlags(), ProviderFlags(ProviderFlag::Hidden));
  EXPECT_EQ(set.field(0).providerFlags(), keyFlags);
}

TEST(GlobalForm, SetFlagKey) {
  TCF_Global_Form7 form;
  const ProviderFlags key{ProviderFlag::InUpdate, ProviderFlag::InWhere, ProviderFlag::InKey};
  const ProviderFlags updateOnly{ProviderFlag::InUpdate};
  const struct {
    QStringList keys;
    std::vector<ProviderFlags> expected;  // ID, NOME, VALOR
  } cases[] = {
      {{"NOME"}, {updateOnly, key, ProviderFlags(ProviderFlag::Hidden)}},
      {{"nome"}, {updateOnly, updateOnly, ProviderFlags(ProviderFlag::Hidden)}},  // exact case only
      // Each field meets every name: a match on an earlier name loses InWhere
      // to the later mismatch.
      {{"ID", "NOME"}, {ProviderFlags{ProviderFlag::InUpdate, ProviderFlag::InKey}, key,
                        ProviderFlags(ProviderFlag::Hidden)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.join(",").toStdString());
    FieldsOnly set({"ID", "NOME", "VALOR"});
    set.field(2).setProviderFlags({ProviderFlag::Hidden, ProviderFlag::InWhere});
    form.SetFlagKey(set, c.keys);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.field(i).providerFlags(), c.expected[i]) << i;
  }
}
