// The general search dialog on the suite database, driven with keys and
// clicks: the column list without ROWID, searches that rewrite the WHERE
// line, title clicks that rewrite the ORDER BY line, single-row acceptance,
// cancelling, and database errors that leave the dialog open.
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>

#include "lookup/C_PesquisaGlobal7.h"
#include "tests/lookup/LookupFixture.h"

using namespace lookup_test;
using lookup::kOrderByMarker;
using lookup::kWhereMarker;
using platform::Value;

namespace {

// ROWID is an alias here: the embedded database has no such pseudo column.
const QString kSql =
    "select 'r' || id_tabela_pcp \"ROWID\", id_tabela_pcp CODIGO, descricao NOME from kalmo_pcp.tabela_pcp "
    "where codigo_empresa = 1 and id_tabela_pcp < 300";

class PesquisaGlobal7 : public LookupTest {
 protected:
  // Opens the dialog; `user` works it while it is shown.
  Value open(const std::function<void(TF_PesquisaGlobal7&)>& user, int resultField = 2, int defaultField = 3,
             int defaultOperator = 3, pgStyle style = pgWordSearch, const QString& orderField = QString()) {
    ui.answerNextModal([&](QDialog& d) {
      d.setResult(QDialog::Rejected);
      activate(d);
      user(static_cast<TF_PesquisaGlobal7&>(d));
      return d.result();
    });
    return dialog.Open(kSql, resultField, defaultField, defaultOperator, style, orderField);
  }
  QStringList statementTail() { return dialog.query->sql().mid(3); }
  QStringList codes() { return column(*dialog.cdsMain, "CODIGO"); }

  TF_PesquisaGlobal7 dialog{&connection()};
};

TEST_F(PesquisaGlobal7, SearchesAndTitleClicksRewriteTheirLines) {
  Value v = open([&](TF_PesquisaGlobal7& d) {
    // ROWID is neither offered nor shown; DefaultField 3 (counted with it) is NOME.
    ASSERT_EQ(d.ComboBox1->count(), 2);
    EXPECT_EQ(d.ComboBox1->itemText(0), QString("CODIGO"));
    EXPECT_EQ(d.ComboBox1->currentText(), QString("NOME"));
    EXPECT_EQ(d.ComboBox2->currentText(), QString("Contendo"));
    EXPECT_TRUE(d.DBGrid1->isColumnHidden(0));
    EXPECT_FALSE(d.DBGrid1->isColumnHidden(2));
    EXPECT_EQ(focused(), d.Word_Search);
    EXPECT_FALSE(d.B_Localiza->isEnabled());

    typeText("desossa");
    EXPECT_TRUE(d.B_Localiza->isEnabled());
    press(Qt::Key_Return);  // two rows: the first is current, the focus stays
    EXPECT_EQ(statementTail(), (QStringList{kWhereMarker, "WHERE Upper(\"NOME\") LIKE '%DESOSSA%' ", kOrderByMarker}));
    EXPECT_EQ(codes(), (QStringList{"100", "101"}));
    EXPECT_EQ(d.cdsMain->recNo(), 1);
    EXPECT_EQ(focused(), d.Word_Search);
    EXPECT_TRUE(d.isVisible());

    clickTitle(*d.DBGrid1->horizontalHeader(), 2);  // title click on NOME keeps the search
    EXPECT_EQ(statementTail(), (QStringList{kWhereMarker, "WHERE Upper(\"NOME\") LIKE '%DESOSSA%' ", kOrderByMarker,
                                            "ORDER BY \"NOME\""}));
    EXPECT_EQ(codes(), (QStringList{"101", "100"}));

    d.RadioIdentico->setChecked(true);  // a search keeps the order
    d.Word_Search->setFocus();
    d.Word_Search->selectAll();
    typeText("sa");
    press(Qt::Key_F3);
    EXPECT_EQ(statementTail(),
              (QStringList{kWhereMarker, "WHERE \"NOME\" LIKE '%sa%' ", kOrderByMarker, "ORDER BY \"NOME\""}));
    EXPECT_EQ(codes(), (QStringList{"101", "100"}));

    d.DBGrid1->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(d.cdsMain->recNo(), 2);
    press(Qt::Key_Return);  // Enter in the grid accepts the current row
  });
  EXPECT_EQ(v.toText(), QString("100"));
  EXPECT_FALSE(dialog.cdsMain->active());
  EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
}

TEST_F(PesquisaGlobal7, ASearchFindingOneRowAcceptsIt) {
  Value v = open([&](TF_PesquisaGlobal7&) {
    typeText("  123 ");  // blanks around the value go
    press(Qt::Key_Return);
  });
  EXPECT_EQ(v.toText(), QString("123"));
  v = open([&](TF_PesquisaGlobal7& d) {
    d.Word_Search->clear();
    typeText("extra");
    d.B_Localiza->click();
  }, 3);
  EXPECT_EQ(v, Value("Desossa extra"));
}

TEST_F(PesquisaGlobal7, EmptySearchTextKeepsNonNullRowsOrNone) {
  const struct { int op; int rows; } cases[] = {{1, 3}, {4, 0}};  // "Iniciado", "="
  for (const auto& c : cases) {
    open([&](TF_PesquisaGlobal7& d) {
      d.Word_Search->clear();
      d.selectOperator(c.op);
      d.Pesquisar1->trigger();
      EXPECT_EQ(d.cdsMain->recordCount(), c.rows) << c.op;
    });
  }
}

TEST_F(PesquisaGlobal7, CancelEscapeAndClosingReturnNull) {
  const std::function<void(TF_PesquisaGlobal7&)> ways[] = {
      [](TF_PesquisaGlobal7& d) { d.B_Cancela->click(); },
      [](TF_PesquisaGlobal7&) { press(Qt::Key_Escape); },
      [](TF_PesquisaGlobal7& d) { d.close(); },
  };
  for (const auto& way : ways) {
    EXPECT_TRUE(open(way).isNull());
    EXPECT_FALSE(dialog.cdsMain->active());
  }
}

TEST_F(PesquisaGlobal7, OrderFieldGivesTheOrderLineAtOnce) {
  open([&](TF_PesquisaGlobal7& d) {
    EXPECT_EQ(statementTail(), (QStringList{kWhereMarker, kOrderByMarker, "ORDER BY \"NOME\""}));
    EXPECT_EQ(codes(), (QStringList{"101", "100", "123"}));
    clickTitle(*d.DBGrid1->horizontalHeader(), 1);
    EXPECT_EQ(statementTail(), (QStringList{kWhereMarker, kOrderByMarker, "ORDER BY \"CODIGO\""}));
  }, 2, 3, 3, pgWordSearch, "NOME");
}

TEST_F(PesquisaGlobal7, SingleStyleShowsOnlyTheList) {
  Value v = open([&](TF_PesquisaGlobal7& d) {
    EXPECT_TRUE(d.Panel1->isHidden());
    EXPECT_FALSE(d.Pesquisar1->isEnabled());
    EXPECT_EQ(d.Tag, 0);
    EXPECT_EQ(focused(), d.DBGrid1);
    press(Qt::Key_F3);  // no search: the entry is off
    EXPECT_EQ(statementTail(), (QStringList{kWhereMarker, kOrderByMarker}));
    press(Qt::Key_Return);
  }, 2, 3, 3, pgSingle);
  EXPECT_EQ(v.toText(), QString("100"));
}

TEST_F(PesquisaGlobal7, DatabaseErrorsShowAndTheDialogStaysOpen) {
  open([&](TF_PesquisaGlobal7& d) {
    d.ComboBox1->setCurrentIndex(0);  // CODIGO, a number
    d.selectOperator(4);              // "="
    d.RadioIdentico->setChecked(true);
    d.Word_Search->setFocus();
    typeText("abc");
    press(Qt::Key_F3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.contains("ORA-01722")) << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.cdsMain->active());
    EXPECT_EQ(d.DBGrid1->model()->rowCount(), 0);
    d.Word_Search->selectAll();
    typeText("123");
    press(Qt::Key_F3);  // the next good search brings the rows back
  });
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
