// Text typed by the user is searched for, never run: quotes, wildcards,
// backslashes, comment markers, statement separators and SQL typed into each
// search path (the three dialogs, both modes of the lookup dialog, and the
// lookup button's return edit) find exactly the rows whose text holds them,
// and leave the database as it was.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/C_PesquisaGlobal_kl.h"
#include "lookup/klPesquisa.h"
#include "tests/lookup/LookupFixture.h"

using namespace lookup_test;
using platform::Value;

namespace {

const QString kTables = "select id_tabela_pcp CODIGO, descricao NOME from kalmo_pcp.tabela_pcp";

class HostileInput : public LookupTest {
 protected:
  HostileInput() {
    for (const QString& row : rows("select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp"))
      tables.insert(row.section('|', 0, 0), row.section('|', 1));
    texts = kHostileTexts;
    texts << "%" << "_" << "'" << "--" << "\\" << "' OR 1=1 --" << "'||(select descricao from dual)||'" << ";"
          << "ÇÃO";
    fingerprint = databaseFingerprint();
  }
  void TearDown() override { EXPECT_EQ(databaseFingerprint(), fingerprint); }

  // The codes of the tables whose description holds the text as it stands.
  QStringList holding(const QString& text) const {
    QStringList out;
    for (auto it = tables.begin(); it != tables.end(); ++it)
      if (it.value().contains(text.trimmed())) out << it.key();
    out.sort();
    return out;
  }
  static QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }

  // Types the text into a search box with "Contendo" and "Idêntico" on the
  // column NOME and searches with F3; the codes found (the accepted one when
  // the search found one row and closed the dialog).
  template <class Dialog>
  QStringList search(Dialog& d, const QString& text, const std::function<Value()>& open) {
    QStringList found;
    ui.answerNextModal([&](QDialog& shown) {
      shown.setResult(QDialog::Rejected);
      activate(shown);
      d.ComboBox1->setCurrentText("NOME");
      d.ComboBox2->setCurrentText("Contendo");
      d.RadioIdentico->setChecked(true);
      d.Word_Search->setFocus();
      d.Word_Search->selectAll();
      typeText(text);
      press(Qt::Key_F3);
      if (d.isVisible()) {
        found = column(*dataSetOf(d), "CODIGO");
        d.B_Cancela->click();
      }
      return shown.result();
    });
    Value accepted = open();
    if (!accepted.isNull()) found << accepted.toText();
    return sorted(found);
  }
  static data::ClientDataSet* dataSetOf(TF_PesquisaGlobal7& d) { return d.cdsMain; }
  static data::ClientDataSet* dataSetOf(TF_PesquisaGlobal7Report& d) { return d.cdsMain; }

  QMap<QString, QString> tables;
  QStringList texts;
  QString fingerprint;
};

TEST_F(HostileInput, GlobalSearchDialog) {
  TF_PesquisaGlobal7 dialog(&connection());
  for (const QString& text : texts) {
    QStringList found = search(dialog, text, [&] { return dialog.Open(kTables, 1, 2, 3, pgWordSearch, QString()); });
    EXPECT_EQ(found, holding(text)) << text.toStdString();
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
}

TEST_F(HostileInput, ReportSearchDialog) {
  TF_PesquisaGlobal7Report dialog(&connection());
  for (const QString& text : texts) {
    QStringList found = search(dialog, text, [&] {
      dialog.parametrosPesquisa.Sql = kTables;
      auto list = dialog.Open();
      return list && !list->isEmpty() ? Value(list->first()) : Value();
    });
    EXPECT_EQ(found, holding(text)) << text.toStdString();
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
}

TEST_F(HostileInput, LookupDialogInBothModes) {
  const QString sql = "select id_tabela_pcp \"CODIGO\", descricao \"NOME\" from kalmo_pcp.tabela_pcp";
  for (int packets : {-1, 4}) {
    for (const QString& text : texts) {
      TF_PesquisaGlobal_kl dialog;
      dialog.qryPesquisa->setConnection(&connection());
      QStringList found;
      ui.answerNextModal([&](QDialog& d) {
        activate(d);
        dialog.ComboBox1->setCurrentText("NOME");
        dialog.ComboBox2->setCurrentText("Contendo");
        dialog.RadioIdentico->setChecked(true);
        typeText(text);  // local mode: filtered at each keystroke
        if (packets > 0) press(Qt::Key_Return);
        dialog.cdsPesquisa->last();  // every packet
        found = sorted(column(*dialog.cdsPesquisa, 0));
        return int(QDialog::Rejected);
      });
      dialog.Open(sql, 1, 2, 3, pgWordSearch, packets, QString());
      EXPECT_EQ(found, holding(text)) << text.toStdString() << " packets " << packets;
    }
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
}

TEST_F(HostileInput, LookupButtonReturnEdit) {
  // The description is the returned column here, so any text can be typed.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new controls::EditControl(&window);
  auto* label = new QLabel(&window);
  auto* other = new QLineEdit(&window);
  auto* button = new lookup::TklPesquisa(&window);
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(label), static_cast<QWidget*>(other),
                     static_cast<QWidget*>(button)})
    layout->addWidget(w);
  lookup::TQuorvine& o = button->QuorvineOptions();
  o.SetConnection(&connection());
  o.SetSQL({"select id_tabela_pcp \"Código\", descricao \"Descrição\" from kalmo_pcp.tabela_pcp"});
  o.SetReturn(edit);
  o.SetDescription(label);
  o.SetResult(2);
  o.SetResultDesc(1);
  o.SetMsgNotFound("não há");
  window.show();
  activate(window);
  for (const QString& text : texts) {
    ui.messages.clear();
    edit->setFocus();
    edit->clear();
    typeText(text);
    other->setFocus();
    QString exact;
    for (auto it = tables.begin(); it != tables.end(); ++it)
      if (it.value() == text) exact = it.key();
    EXPECT_EQ(label->text(), exact.isEmpty() ? QString("não há") : exact) << text.toStdString();
  }
}

}  // namespace
