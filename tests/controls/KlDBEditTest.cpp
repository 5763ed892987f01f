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

using controls_test::brazilianSeparators;
using controls_test::ControlWindow;

namespace {

// Everything a driver is asked to do.
struct DriverLog {
  QStringList prepared;
  int executions = 0;
};

// One result: CPF (text), QUANTIDADE (integer), one row.
class OneRowStatement : public data::DriverStatement {
 public:
  explicit OneRowStatement(DriverLog& log) : log_(log) {}
  QStringList parameterNames() const override { return {}; }
  void bind(const QString& name, const platform::Value&, data::DataType) override {
    throw data::DatabaseError("unknown parameter " + name);
  }
  void execute() override {
    ++log_.executions;
    row_ = -1;
  }
  int columnCount() const override { return 2; }
  data::ColumnInfo column(int index) const override {
    if (index == 0) return {"CPF", data::DataType::AnsiString, 20, 0};
    return {"QUANTIDADE", data::DataType::Int32, 9, 0};
  }
  bool next() override { return ++row_ == 0; }
  data::CellView cell(int column) const override {
    data::CellView v;
    if (column == 0) {
      v.kind = platform::ValueKind::Text;
      v.data = cpf_.constData();
      v.size = static_cast<int>(cpf_.size());
    } else {
      v.kind = platform::ValueKind::Integer;
      v.integer = 7;
    }
    return v;
  }
  std::int64_t rowsAffected() const override { return 0; }

 private:
  DriverLog& log_;
  QByteArray cpf_ = "111.444.777-35";
  int row_ = -1;
};

class RecordingDriver : public data::Driver {
 public:
  explicit RecordingDriver(DriverLog& log) : log_(log) {}
  void open(const data::ConnectionParams&) override { open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::unique_ptr<data::DriverStatement> prepare(const QString& sql) override {
    log_.prepared << sql;
    return std::make_unique<OneRowStatement>(log_);
  }
  QString name() const override { return "recording"; }

 private:
  DriverLog& log_;
  bool open_ = false;
};

class KlDBEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.active);
    connection.setDriverFactory([this](const data::ConnectionParams&) {
      return std::make_unique<RecordingDriver>(log);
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
  EXPECT_EQ(log.prepared, statementsAfterOpen);
  EXPECT_EQ(log.executions, executionsAfterOpen);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KlDBEditTest, FollowsTheFieldWhenItChangesElsewhere) {
  edit.SetDataField("QUANTIDADE");
  EXPECT_EQ(edit.text(), "7");
  cds.edit();
  cds.fieldByName("QUANTIDADE").setValue(42);
  EXPECT_EQ(edit.text(), "42");
  cds.close();
  EXPECT_EQ(edit.text(), "");
}

TEST_F(KlDBEditTest, NumberFilterSwallowsSilently) {
  edit.SetDataField("CPF");
  edit.QuorvineOptions().SetNumber(true);
  QGuiApplication::clipboard()->setText("999");
  w.enter();
  edit.selectAll();
  QTest::keyClicks(&edit, "12.5,3-a 4");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "12,534");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "12,53");
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(KlDBEditTest, FieldRefusesCharactersItCannotHold) {
  edit.SetDataField("QUANTIDADE");
  w.enter();
  edit.selectAll();
  QTest::keyClicks(&edit, "3x");
  EXPECT_EQ(edit.text(), "3");
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(KlDBEditTest, FieldRefusingTheTextKeepsTheFocusWithoutExit) {
  edit.SetDataField("QUANTIDADE");
  int exits = 0;
  edit.OnExit = [&](QObject*) { ++exits; };
  QGuiApplication::clipboard()->setText("abc");  // pasting is not filtered
  w.enter();
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  w.leave();
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(edit.selectedText(), "abc");
  EXPECT_EQ(exits, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_TRUE(ui.messages[0].text.contains("abc"));
  EXPECT_EQ(cds.fieldByName("QUANTIDADE").asInteger(), 7);
}

TEST_F(KlDBEditTest, InvalidNumberOnExitWarnsKeepsFocusAndStillWrites) {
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
    w.enter();
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    w.leave();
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
