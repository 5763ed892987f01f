// The lookup button with the report window's settings (the production-order
// edit, its description label, the lookup of production orders with the row
// 0 "< Todas >"), driven with keys, focus moves and clicks; and its options
// on their own: the SQL test, Assign, and the return edit's life.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/NumEdit.h"
#include "controls/klDBEdit.h"
#include "data_access/Provider.h"
#include "lookup/C_PesquisaGlobal_kl.h"
#include "lookup/klPesquisa.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "tests/lookup/LookupFixture.h"

using namespace lookup_test;
using lookup::TklPesquisa;
using lookup::TOperador;
using lookup::TQuorvine;

namespace {

const QString kNotFound = "Ordem Produção não encontrada!";

// The report window's order field, lookup button and label, with another
// field to move the focus to.
class KlPesquisa : public LookupTest {
 protected:
  // Lays out the four widgets, hooks the window's handlers, sets the options and ends with the
  // focus in edtProducao, so a test can begin with press() or typeText() at once. SetSQL derives
  // the parameter that OnParam fills by position, so it has to run before the first look-up.
  KlPesquisa() {
    auto* layout = new QVBoxLayout(&window);
    edtProducao = new TNumEdit(&window);
    edtProducao->setObjectName("edtProducao");
    edtProducao->SetDecimals(0);
    edtProducao->SetShowSeparator(false);
    b_OrdemProducao = new TklPesquisa(&window);
    Label9 = new QLabel("<Todos>", &window);
    other = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(edtProducao), static_cast<QWidget*>(b_OrdemProducao),
                       static_cast<QWidget*>(Label9), static_cast<QWidget*>(other)})
      layout->addWidget(w);
    // The window's own handlers come first; the button keeps them.
    edtProducao->OnExit = [this](QObject*) {
      ++exits;
      // Puts 0 into an empty edit, but only when this handler runs. The test of the empty edit
      // relies on that: a text that stays empty shows the handler was skipped.
      if (edtProducao->text().trimmed().isEmpty()) edtProducao->setText("0");
    };
    edtProducao->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { keys << key; };
    b_OrdemProducao->OnParam = [this](QObject*) {
      // Reads empresa at the moment of the look-up, so a test changes company by assigning the
      // member. Position 0 is the only parameter the statement has.
      b_OrdemProducao->QuorvineOptions().Params().at(0).setAsFloat(empresa);
    };
    b_OrdemProducao->OnClick = [this](QObject*) { ++clicks; };
    TQuorvine& o = b_OrdemProducao->QuorvineOptions();
    o.SetPacketRecords(-1);
    o.SetConnection(&connection());
    o.SetMsgNotFound(kNotFound);
    o.SetReturn(edtProducao);
    // Columns count from 1 here: 1 is the code that goes into the edit, 2 the description that
    // goes into Label9.
    o.SetResult(1);
    o.SetResultDesc(2);
    o.SetDescription(Label9);
    // Column 2 and Iniciado are what the dialog opens with; the F3 test reads them back from its
    // two combo boxes.
    o.SetDefault(2);
    o.SetOperator(TOperador::Iniciado);
    o.SetSQL(reports::SqlOrdemProducaoLookup());
    window.show();
    activate(window);
    edtProducao->setFocus(Qt::TabFocusReason);
  }

  void leave() { other->setFocus(Qt::TabFocusReason); }
  // The old text is selected and deleted first, because typed keys would otherwise join it. With
  // an empty text the typing loop does nothing, and the edit is simply left empty.
  void retype(const QString& text) {
    edtProducao->setFocus(Qt::TabFocusReason);
    edtProducao->selectAll();
    press(Qt::Key_Delete);
    typeText(text);
  }

  // The window owns the widgets below as its children, so the pointers are never deleted here. The
  // connection sits in the base class and therefore outlives the window.
  QWidget window;
  TNumEdit* edtProducao;
  TklPesquisa* b_OrdemProducao;
  QLabel* Label9;
  QLineEdit* other;
  double empresa = 1;
  int exits = 0;
  int clicks = 0;
  QList<int> keys;
};

TEST_F(KlPesquisa, LeavingTheEditLooksTheTypedOrderUp) {
  const struct {
    const char* typed;
    const char* label;
    bool found;
  } cases[] = {
      {"0", "< Todas >", true},
      {"100", "Desossa março", true},
      {"999", "Ordem Produção não encontrada!", false},
      {"200", "Ordem Produção não encontrada!", false},  // an order of company 2
  };
  // The cases share one window and run in order. After a failed look-up the focus is still in the
  // edit, so the next retype only replaces the text before leave() moves the focus away again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.messages.clear();
    const int exitsBefore = exits;
    retype(c.typed);
    leave();
    EXPECT_EQ(Label9->text(), QString::fromUtf8(c.label));
    // The typed code stays as it was, found or not; only the label tells the two apart.
    EXPECT_EQ(edtProducao->text(), QString(c.typed));
    if (c.found) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(focused(), other);
      EXPECT_EQ(exits, exitsBefore + 1);  // the window's own exit handler ran after the look-up
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
      EXPECT_EQ(ui.messages[0].text, kNotFound);
      EXPECT_EQ(focused(), edtProducao);  // back in the edit
    }
  }
  // The parameter follows the chosen line's company.
  empresa = 2;
  // The order refused above for company 1 is found now, with no option set again: only the value
  // that OnParam supplies has changed.
  retype("200");
  leave();
  EXPECT_EQ(Label9->text(), QString("Desossa dois"));
  EXPECT_TRUE(b_OrdemProducao->QuorvineOptions().PesquisaBanco);
}

TEST_F(KlPesquisa, LeavingAnEmptyEditLooksNothingUp) {
  retype("");
  const int exitsBefore = exits;
  leave();
  // Still the caption given in the constructor, so neither a description nor the not-found text
  // was written.
  EXPECT_EQ(Label9->text(), QString("<Todos>"));
  EXPECT_EQ(edtProducao->text(), QString());
  EXPECT_EQ(exits, exitsBefore);  // nor the window's own handler
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KlPesquisa, F3PicksAnOrderThroughTheDialog) {
  empresa = 1;
  // The answer is queued before the key is pressed, because the dialog opens and closes inside
  // press(Qt::Key_F3) and the lines after it already see the result.
  ui.answerNextModal([&](QDialog& d) {
    auto& dialog = static_cast<TF_PesquisaGlobal_kl&>(d);
    activate(d);
    EXPECT_EQ(dialog.width(), 468);
    EXPECT_EQ(dialog.ComboBox2->currentText(), QString("Iniciado"));
    EXPECT_EQ(dialog.ComboBox1->currentText(), QString("Descrição"));
    dialog.RadioIdentico->setChecked(true);
    // The rows narrow while typing, since all of them were fetched (PacketRecords is -1). "Desossa
    // e" fits "Desossa extra" (101) but not "Desossa março" (100), so Enter in the grid takes 101.
    typeText("Desossa e");
    dialog.cxGrid1->setFocus();
    press(Qt::Key_Return);
    return d.result();
  });
  keys.clear();
  press(Qt::Key_A);  // any other key reaches only the edit's own handler
  EXPECT_EQ(b_OrdemProducao->dialogs().size(), 0);
  press(Qt::Key_F3);
  EXPECT_EQ(keys, (QList<int>{Qt::Key_A, Qt::Key_F3}));  // the edit's own handler ran first
  ASSERT_EQ(b_OrdemProducao->dialogs().size(), 1);
  EXPECT_EQ(F_PesquisaGlobal_kl.data(), b_OrdemProducao->dialogs().first());
  EXPECT_EQ(edtProducao->text(), QString("101"));
  EXPECT_EQ(Label9->text(), QString("Desossa extra"));
  // Asks the window for its focus child, which Qt keeps even while the window is not the active
  // one; focused() depends on the active window.
  EXPECT_EQ(window.focusWidget(), edtProducao);
  // No mouse was used: F3 in the edit goes through the button's click and so raises OnClick too.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b_OrdemProducao->QuorvineOptions().PesquisaBanco);
  EXPECT_FALSE(b_OrdemProducao->QuorvineOptions().FClientDataSet->active());

  // Cancelling a click changes nothing but raises OnClick.
  ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
  QTest::mouseClick(b_OrdemProducao, Qt::LeftButton);
  EXPECT_EQ(edtProducao->text(), QString("101"));
  EXPECT_EQ(Label9->text(), QString("Desossa extra"));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(b_OrdemProducao->dialogs().size(), 2);  // each click its own dialog
}

TEST_F(KlPesquisa, APagedPickTakesTheDescriptionFromTheChosenRow) {
  TQuorvine& o = b_OrdemProducao->QuorvineOptions();
  // With a positive packet size typing alone does not filter; the text is searched for when Enter
  // is pressed.
  o.SetPacketRecords(3);
  int opens = 0;
  ui.answerNextModal([&](QDialog& d) {
    auto& dialog = static_cast<TF_PesquisaGlobal_kl&>(d);
    activate(d);
    typeText("desossa");
    press(Qt::Key_Return);  // the search: two rows
    EXPECT_EQ(dialog.cdsPesquisa->recordCount(), 2);
    // Connected after the search has run, so the counter sees only openings caused by accepting
    // the row.
    QObject::connect(dialog.cdsPesquisa, &data::DataSet::opened, &d, [&] { ++opens; });
    dialog.cxGrid1->setFocus();
    // From the first of the two rows to the second, 101; a description taken from the first row
    // would show up in the label check below.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    return d.result();
  });
  press(Qt::Key_F3);
  EXPECT_EQ(edtProducao->text(), QString("101"));
  EXPECT_EQ(Label9->text(), QString("Desossa extra"));
  EXPECT_EQ(opens, 0);  // the statement was not run again to find it
  EXPECT_TRUE(o.PesquisaBanco);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KlPesquisa, ADescriptionColumnOutsideTheStatementIsSaidSoAfterAPick) {
  TQuorvine& o = b_OrdemProducao->QuorvineOptions();
  o.SetResultDesc(3);  // the statement has two columns
  ui.answerNextModal([](QDialog& d) {
    // Accepts the current row without searching. Result is still column 1, so only the description
    // is out of range.
    static_cast<TF_PesquisaGlobal_kl&>(d).B_OK->click();
    return d.result();
  });
  press(Qt::Key_F3);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, QString("ResultDesc fora das colunas da consulta"));
  EXPECT_TRUE(o.PesquisaBanco);
}

TEST_F(KlPesquisa, ADataAwareReturnEditTakesThePickThroughItsField) {
  // A one-row data set stands behind the edit, holding id 100, so that the 123 found after the
  // pick can only have come from it.
  data::Query q(&connection());
  q.setSqlText("select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp where id_tabela_pcp = 100");
  data::Provider p(&q);
  data::ClientDataSet cds;
  cds.setProvider(&p);
  cds.open();
  data::DataSource source(&cds);
  auto* edit = new TklDBEdit(&window);
  edit->SetDataSource(&source);
  edit->SetDataField("ID_TABELA_PCP");
  // Replaces edtProducao as the return edit; the statement, the parameter and the label stay as
  // the fixture set them.
  b_OrdemProducao->QuorvineOptions().SetReturn(edit);
  ui.answerNextModal([](QDialog& d) {
    static_cast<TF_PesquisaGlobal_kl&>(d).cdsPesquisa->moveTo(2);  // Tabela 123
    static_cast<TF_PesquisaGlobal_kl&>(d).B_OK->click();
    return d.result();
  });
  b_OrdemProducao->Click();
  // The pick went into the record's edit buffer and was not posted, so the form still decides
  // whether to keep it.
  EXPECT_EQ(cds.state(), data::DataSetState::Edit);
  EXPECT_EQ(cds.fieldByName("ID_TABELA_PCP").asString(), QString("123"));
  EXPECT_EQ(Label9->text(), QString("Tabela 123"));
}

TEST_F(KlPesquisa, TheSqlTestRunsTheStatementAsWritten) {
  TQuorvine& o = b_OrdemProducao->QuorvineOptions();
  // Setting Active runs the statement once as a trial and is not kept: the property reads false
  // again after success as well as after failure.
  o.SetActive(true);
  EXPECT_FALSE(o.Active());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
  EXPECT_EQ(ui.messages[0].text, QString("SQL Executado com Sucesso !"));
  o.SetSQL({"select nada from kalmo_pcp.tabela_pcp"});
  // A statement that fails reaches the caller as an exception instead of a message box, so the
  // count below is still the one success message.
  EXPECT_THROW(o.SetActive(true), data::DatabaseError);
  EXPECT_FALSE(o.Active());
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(KlPesquisa, SqlWriteDerivesParametersAndAssignCopiesSomeOptions) {
  // This local button hides the fixture's line edit of the same name for the rest of the test.
  TklPesquisa other;
  TQuorvine& o = other.QuorvineOptions();
  // A new options object.
  EXPECT_EQ(o.Width(), 468);
  EXPECT_EQ(o.MsgNotFound(), QString("...Não Encontrado"));
  EXPECT_EQ(o.PacketRecords(), -1);
  EXPECT_EQ(o.Default(), 1);
  EXPECT_EQ(o.Operator(), TOperador::Contendo);
  EXPECT_TRUE(o.PesquisaBanco);
  EXPECT_TRUE(other.autoRaise());
  // A parameter name ends at the first character that cannot belong to it: a space after linha, a
  // closing bracket after empresa.
  o.SetSQL({"select * from t where a = :linha and (b = :empresa)"});
  ASSERT_EQ(o.Params().count(), 2);
  EXPECT_EQ(o.Params().at(0).name(), QString("linha"));
  EXPECT_EQ(o.Params().at(1).name(), QString("empresa"));

  // These values differ from those of the fixture's button, so an option that was copied by
  // mistake would be noticed below.
  o.SetResult(5);
  o.SetResultDesc(6);
  o.SetWidth(300);
  o.SetMsgNotFound("x");
  other.SetQuorvineOptions(b_OrdemProducao->QuorvineOptions());
  EXPECT_EQ(o.SQL(), reports::SqlOrdemProducaoLookup());
  // The two parameters derived from the earlier text are gone; the copied statement has one.
  ASSERT_EQ(o.Params().count(), 1);
  EXPECT_EQ(o.Params().at(0).dataType(), data::FieldType::Unknown);  // derived again
  EXPECT_EQ(o.Connection(), &connection());
  EXPECT_EQ(o.Default(), 2);
  EXPECT_EQ(o.Operator(), TOperador::Iniciado);
  EXPECT_EQ(o.Description(), Label9);
  EXPECT_EQ(o.Return(), nullptr);  // not copied: Return, Result, ResultDesc, Width, MsgNotFound
  EXPECT_EQ(o.Result(), 5);
  EXPECT_EQ(o.ResultDesc(), 6);
  EXPECT_EQ(o.Width(), 300);
  EXPECT_EQ(o.MsgNotFound(), QString("x"));
}

TEST_F(KlPesquisa, TheReturnEditAndTheButtonMayGoInEitherOrder) {
  {
    auto* edit = new controls::EditControl(&window);
    int own = 0;
    edit->OnExit = [&](QObject*) { ++own; };
    auto* button = new TklPesquisa(&window);
    button->QuorvineOptions().SetReturn(edit);
    delete button;  // the edit gets its own handlers back
    // Called directly, after the button is gone: the count of exactly one shows that the edit's
    // own handler is back in place.
    edit->OnExit(edit);
    EXPECT_EQ(own, 1);
    // Deleted inside the block, while the counter its handler refers to still exists.
    delete edit;
  }
  auto* edit = new controls::EditControl(&window);
  b_OrdemProducao->QuorvineOptions().SetReturn(edit);
  delete edit;
  // The options must notice the edit's end themselves, or Return would point to a deleted widget.
  EXPECT_EQ(b_OrdemProducao->QuorvineOptions().Return(), nullptr);
}

}  // namespace
