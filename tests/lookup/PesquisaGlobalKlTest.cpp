// The lookup dialog on the suite database: the captions taken from the
// statement's aliases, the local mode's filter at each keystroke and its
// in-memory sorting and column filters, the paged mode's statement and
// packets, and how a showing ends.
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>

#include "lookup/C_PesquisaGlobal_kl.h"
#include "lookup/ParametrosSql.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "tests/lookup/LookupFixture.h"

using namespace lookup_test;
using lookup::kOrderByMarker;
using lookup::kWhereMarker;
using platform::Value;

namespace {

// The report window's lookup of production orders of company 1.
QString ordersSql() {
  data::Params p;
  p.add("empresa").setAsFloat(1);
  return lookup::TrocaParametros(reports::SqlOrdemProducaoLookup().join("\r\n"), p);
}

class PesquisaGlobalKl : public LookupTest {
 protected:
  PesquisaGlobalKl() { dialog->qryPesquisa->setConnection(&connection()); }

  Value open(const std::function<void(TF_PesquisaGlobal_kl&)>& user, int packetRecord = -1,
             const QString& sql = ordersSql(), int defaultOperator = 1, const QString& orderField = QString()) {
    ui.answerNextModal([&](QDialog& d) {
      d.setResult(QDialog::Rejected);
      activate(d);
      user(static_cast<TF_PesquisaGlobal_kl&>(d));
      return d.result();
    });
    return dialog->Open(sql, 1, 2, defaultOperator, pgWordSearch, packetRecord, orderField);
  }
  QStringList shownDescriptions() {
    QStringList out;
    QAbstractItemModel* m = dialog->cxGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, 1)).toString();
    return out;
  }

  std::unique_ptr<TF_PesquisaGlobal_kl> dialog = std::make_unique<TF_PesquisaGlobal_kl>();
};

TEST_F(PesquisaGlobalKl, CaptionsComeFromTheAliasesAndLeaveTheStatement) {
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_EQ(d.Campos, (QStringList{"Ordem Produção", "Descrição"}));
    // Local mode sends the statement without any alias, in either branch.
    EXPECT_FALSE(d.cdsPesquisa->commandText().contains('"')) << d.cdsPesquisa->commandText().toStdString();
    EXPECT_TRUE(d.cdsPesquisa->commandText().startsWith("SELECT * FROM (select p.id_tabela_pcp ,"));
    QHeaderView* h = d.cxGrid1->horizontalHeader();
    EXPECT_EQ(h->model()->headerData(0, Qt::Horizontal).toString(), QString("Ordem Produção"));
    EXPECT_EQ(h->model()->headerData(1, Qt::Horizontal).toString(), QString("Descrição"));
    EXPECT_EQ(d.ComboBox1->currentText(), QString("Descrição"));  // DefaultField 2
    EXPECT_EQ(d.ComboBox2->currentText(), QString("Iniciado"));   // DefaultOperator 1
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 12);  // eleven tables of company 1 and "< Todas >"
  });
  EXPECT_TRUE(dialog->Campos.isEmpty());  // freed when the window closed
}

TEST_F(PesquisaGlobalKl, ExtraiCamposListsEachAliasOnce) {
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_EQ(d.Campos, (QStringList{"CODIGO", "NOME"}));
    EXPECT_EQ(d.cdsPesquisa->commandText(),
              QString("SELECT * FROM (select id_tabela_pcp , descricao , codigo_empresa  from kalmo_pcp.tabela_pcp)"));
  }, -1, "select id_tabela_pcp \"CODIGO\", descricao \"NOME\", codigo_empresa \"NOM\" from kalmo_pcp.tabela_pcp");
}

TEST_F(PesquisaGlobalKl, LocalModeFiltersAtEachKeystroke) {
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_EQ(focused(), d.Word_Search);
    d.RadioIdentico->setChecked(true);
    typeText("D");
    EXPECT_EQ(d.cdsPesquisa->filter(), QString("DESCRICAO LIKE 'D%' "));
    typeText("esossa m");
    EXPECT_EQ(shownDescriptions(), QStringList{"Desossa março"});
    // "Maiúsculas": the text column compared in upper case, as the database
    // search does.
    d.RadioMaiuscula->setChecked(true);
    press(Qt::Key_Backspace);
    EXPECT_EQ(d.cdsPesquisa->filter(), QString("Upper(DESCRICAO) LIKE 'DESOSSA%' "));  // blanks trimmed
    EXPECT_EQ(shownDescriptions(), (QStringList{"Desossa março", "Desossa extra"}));
    d.RadioMinuscula->setChecked(true);
    d.selectOperator(3);  // "Contendo"
    d.Word_Search->selectAll();
    typeText("AB");
    EXPECT_EQ(d.cdsPesquisa->filter(), QString("Lower(DESCRICAO) LIKE '%ab%' "));
    EXPECT_EQ(shownDescriptions(), (QStringList{"Tabela 123", "'; DROP TABLE kalmo_pcp.tabela_pcp; --"}));
    d.RadioMaiuscula->setChecked(true);
    // A numeric column: like-operators become equality with the bare number.
    d.ComboBox1->setCurrentIndex(0);
    d.selectOperator(1);
    d.Word_Search->selectAll();
    typeText("12");
    EXPECT_EQ(d.cdsPesquisa->filter(), QString("ID_TABELA_PCP = 12"));
    typeText("3");
    EXPECT_EQ(shownDescriptions(), QStringList{"Tabela 123"});
    // An empty text shows every row.
    d.Word_Search->selectAll();
    press(Qt::Key_Backspace);
    EXPECT_FALSE(d.cdsPesquisa->filtered());
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 12);
    // Text that is no number for the numeric column: the data set's error.
    typeText("a");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("is not a valid number for field 'ID_TABELA_PCP'"))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
  });
}

TEST_F(PesquisaGlobalKl, LocalModeSortsAndFiltersColumnsInMemory) {
  Value v = open([&](TF_PesquisaGlobal_kl& d) {
    const int runs = static_cast<int>(d.qryPesquisa->sqlText().size());
    QHeaderView& h = *d.cxGrid1->horizontalHeader();
    QStringList sorted = shownDescriptions();
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    clickTitle(h, 1);
    EXPECT_EQ(shownDescriptions(), sorted);
    clickTitle(h, 1);  // again: descending
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(shownDescriptions(), sorted);
    EXPECT_EQ(runs, d.qryPesquisa->sqlText().size());  // nothing went to the database
    d.cxGrid1Proxy->setColumnFilter(1, {lookup::SortFilterProxy::FilterKind::Equals, "Tabela 123"});
    EXPECT_EQ(shownDescriptions(), QStringList{"Tabela 123"});
    d.cxGrid1->setFocus();
    press(Qt::Key_Return);  // the row shown is the current record
  });
  EXPECT_EQ(v.toText(), QString("123"));
}

// Before 30/12/1899 the day count runs backward while the time runs forward:
// a date column sorts by the moments, 06:00 before 18:00 of the same day.
TEST_F(PesquisaGlobalKl, LocalModeSortsDatesBefore1900ByTheMoment) {
  const QString sql =
      "select 1 \"N\", to_date('29/12/1899 18:00', 'dd/mm/yyyy hh24:mi') \"D\" from dual union all "
      "select 2, to_date('29/12/1899 06:00', 'dd/mm/yyyy hh24:mi') from dual union all "
      "select 3, to_date('28/12/1899 23:00', 'dd/mm/yyyy hh24:mi') from dual";
  open([&](TF_PesquisaGlobal_kl& d) {
    clickTitle(*d.cxGrid1->horizontalHeader(), 1);
    QStringList order;
    QAbstractItemModel* m = d.cxGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) order << m->data(m->index(r, 0)).toString();
    EXPECT_EQ(order, (QStringList{"3", "2", "1"}));
  }, -1, sql);
}

TEST_F(PesquisaGlobalKl, PagedModeRunsSearchesAndSortsInTheDatabase) {
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_EQ(d.qryPesquisa->sql(), (QStringList{"SELECT * FROM (", ordersSql(), ")", kWhereMarker, kOrderByMarker}));
    EXPECT_FALSE(d.cxGrid1Header->filterButtons());
    // The current row is drawn bold: any row's texts fit their columns in bold.
    QFont bold = d.cxGrid1->font();
    bold.setBold(true);
    const int margins = 2 * (d.cxGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, d.cxGrid1) + 1);
    QAbstractItemModel* m = d.cxGrid1->model();
    for (int c = 0; c < m->columnCount(); ++c)
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString text = m->data(m->index(r, c)).toString();
        EXPECT_GE(d.cxGrid1->columnWidth(c) - margins, QFontMetrics(bold).horizontalAdvance(text)) << text.toStdString();
      }
    typeText("desossa");
    EXPECT_EQ(d.cdsPesquisa->filtered(), false);  // typing alone runs nothing
    press(Qt::Key_Return);
    EXPECT_EQ(d.qryPesquisa->sql().mid(3),
              (QStringList{kWhereMarker, "WHERE Upper(\"Descrição\") LIKE 'DESOSSA%' ", kOrderByMarker}));
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 2);
    EXPECT_TRUE(d.isVisible());  // one or more rows: no acceptance
    EXPECT_EQ(focused(), d.cxGrid1);
    // Two sort keys, whatever directions the grid shows: both ascending.
    QHeaderView& h = *d.cxGrid1->horizontalHeader();
    clickTitle(h, 1);
    clickTitle(h, 1);
    clickTitle(h, 0, Qt::ShiftModifier);
    EXPECT_EQ(d.qryPesquisa->sql().mid(3), (QStringList{kWhereMarker, "WHERE Upper(\"Descrição\") LIKE 'DESOSSA%' ",
                                                       kOrderByMarker, "ORDER BY \"Descrição\" ASC, \"Ordem Produção\" ASC"}));
    EXPECT_EQ(shownDescriptions(), (QStringList{"Desossa extra", "Desossa março"}));
    // An empty text with "Iniciado" keeps the rows whose column is not null.
    d.Word_Search->setFocus();
    d.Word_Search->clear();
    press(Qt::Key_Return);
    EXPECT_EQ(d.qryPesquisa->sql()[4], QString("WHERE Upper(\"Descrição\") LIKE '%' "));
    d.cdsPesquisa->last();
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 12);
  }, 3);
}

TEST_F(PesquisaGlobalKl, PagedModeFetchesAPacketWhenTheGridScrollsToItsEnd) {
  // 144 rows, 40 a packet: the grid shows the first packet and asks for the
  // next one only when scrolled to its last row.
  const QString sql = "select a.id_tabela_pcp \"A\", b.id_tabela_pcp \"B\" from kalmo_pcp.tabela_pcp a, kalmo_pcp.tabela_pcp b";
  open([&](TF_PesquisaGlobal_kl& d) {
    QTest::qWait(20);
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 40);
    EXPECT_EQ(d.cxGrid1->model()->rowCount(), 40);
    d.cxGrid1->scrollToBottom();
    QTest::qWait(20);
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 80);
    EXPECT_EQ(d.cxGrid1->model()->rowCount(), 80);
  }, 40, sql);
}

TEST_F(PesquisaGlobalKl, ShowingsEndAsTheUserEndsThem) {
  const struct {
    const char* way;
    std::function<void(TF_PesquisaGlobal_kl&)> user;
    const char* result;  // null: no value
  } cases[] = {
      {"Cancela", [](TF_PesquisaGlobal_kl& d) { d.B_Cancela->click(); }, nullptr},
      {"Escape", [](TF_PesquisaGlobal_kl&) { press(Qt::Key_Escape); }, nullptr},
      {"closing", [](TF_PesquisaGlobal_kl& d) { d.close(); }, nullptr},
      {"double click", [](TF_PesquisaGlobal_kl& d) { doubleClickCell(*d.cxGrid1, 2, 1); }, "123"},
      {"OK", [](TF_PesquisaGlobal_kl& d) { d.B_OK->click(); }, "100"},
      {"Enter in the grid", [](TF_PesquisaGlobal_kl& d) {
         d.cxGrid1->setFocus();
         press(Qt::Key_Down);
         press(Qt::Key_Return);
       }, "101"},
  };
  for (const auto& c : cases) {
    dialog = std::make_unique<TF_PesquisaGlobal_kl>();
    dialog->qryPesquisa->setConnection(&connection());
    Value v = open(c.user);
    if (!c.result) {
      EXPECT_TRUE(v.isNull()) << c.way;
      EXPECT_TRUE(dialog->cdsPesquisa->active()) << c.way;  // left as it was
    } else {
      EXPECT_EQ(v.toText(), QString(c.result)) << c.way;
      EXPECT_FALSE(dialog->cdsPesquisa->active()) << c.way;
      EXPECT_TRUE(dialog->cdsPesquisa->filter().isEmpty()) << c.way;
    }
  }
}

TEST_F(PesquisaGlobalKl, OkWithEveryRowHiddenByAColumnFilterPicksNothing) {
  Value v = open([&](TF_PesquisaGlobal_kl& d) {
    d.cdsPesquisa->moveTo(3);
    d.cxGrid1Proxy->setColumnFilter(1, {lookup::SortFilterProxy::FilterKind::Equals, "nenhuma"});
    ASSERT_EQ(d.cxGrid1->model()->rowCount(), 0);
    d.cxGrid1->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(v.isNull());
  EXPECT_FALSE(dialog->cdsPesquisa->active());
}

TEST_F(PesquisaGlobalKl, ACancelledPagedShowingLetsGoOfItsCursor) {
  // 144 rows, 40 a packet: the statement is still being read when the user cancels.
  const QString sql = "select a.id_tabela_pcp \"A\", b.id_tabela_pcp \"B\" from kalmo_pcp.tabela_pcp a, kalmo_pcp.tabela_pcp b";
  Value v = open([&](TF_PesquisaGlobal_kl& d) {
    ASSERT_TRUE(d.qryPesquisa->active());
    press(Qt::Key_Escape);
  }, 40, sql);
  EXPECT_TRUE(v.isNull());
  EXPECT_FALSE(dialog->qryPesquisa->active());
}

TEST_F(PesquisaGlobalKl, AnOrderColumnOrdersTheRowsInBothModes) {
  // Local mode sends the statement without its aliases: the column is the
  // database's name; paged mode keeps them, and the name is trimmed.
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_TRUE(d.cdsPesquisa->commandText().endsWith(")ORDER BY \"DESCRICAO\"")) << d.cdsPesquisa->commandText().toStdString();
    QStringList sorted = column(*d.cdsPesquisa, 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(column(*d.cdsPesquisa, 1), sorted);
  }, -1, ordersSql(), 1, "DESCRICAO");
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_EQ(d.qryPesquisa->sql(), (QStringList{"SELECT * FROM (", ordersSql(), ")", kWhereMarker, kOrderByMarker,
                                                 QString::fromUtf8("ORDER BY \"Descrição\"")}));
    d.cdsPesquisa->last();
    QStringList sorted = column(*d.cdsPesquisa, 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(column(*d.cdsPesquisa, 1), sorted);
  }, 4, ordersSql(), 1, QString::fromUtf8(" Descrição "));
}

TEST_F(PesquisaGlobalKl, TheSingleStyleShowsOnlyTheList) {
  ui.answerNextModal([&](QDialog& d) {
    auto& k = static_cast<TF_PesquisaGlobal_kl&>(d);
    activate(d);
    EXPECT_FALSE(k.Panel1->isVisible());
    EXPECT_FALSE(k.B_Localiza->isVisible());
    EXPECT_FALSE(k.Pesquisar1->isEnabled());
    EXPECT_EQ(k.Tag, 0);
    EXPECT_EQ(focused(), k.cxGrid1);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    return d.result();
  });
  const Value v = dialog->Open(ordersSql(), 1, 2, 1, pgSingle, -1, QString());
  EXPECT_EQ(v.toText(), QString("101"));
  // The next showing with the search panel shows it again.
  open([&](TF_PesquisaGlobal_kl& d) {
    EXPECT_TRUE(d.Panel1->isVisible());
    EXPECT_EQ(d.Tag, 1);
    EXPECT_EQ(focused(), d.Word_Search);
  });
}

TEST_F(PesquisaGlobalKl, ARowidCaptionIsNotOfferedForSearching) {
  const QString sql = "select 'r' || id_tabela_pcp \"ROWID\", id_tabela_pcp \"CODIGO\", descricao \"NOME\" "
                      "from kalmo_pcp.tabela_pcp where codigo_empresa = 1 and id_tabela_pcp < 300";
  const struct {
    int defaultField;
    const char* selected;  // empty: none
  } cases[] = {{3, "NOME"}, {2, "CODIGO"}, {1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultField);
    ui.answerNextModal([&](QDialog& d) {
      auto& k = static_cast<TF_PesquisaGlobal_kl&>(d);
      activate(d);
      EXPECT_EQ(k.ComboBox1->count(), 2);
      EXPECT_EQ(k.ComboBox1->itemText(0), QString("CODIGO"));
      EXPECT_EQ(k.ComboBox1->currentText(), QString(c.selected));
      if (c.defaultField == 3) {
        // The search reads the field the entry names, not the one at its place.
        typeText("desossa e");
        EXPECT_EQ(k.cdsPesquisa->filter(), QString("Upper(DESCRICAO) LIKE 'DESOSSA E%' "));
        EXPECT_EQ(k.cdsPesquisa->recordCount(), 1);
      }
      return int(QDialog::Rejected);
    });
    dialog->Open(sql, 2, c.defaultField, 1, pgWordSearch, -1, QString());
  }
}

TEST_F(PesquisaGlobalKl, ADatabaseErrorInAPagedSearchKeepsTheDialogUsable) {
  Value v = open([&](TF_PesquisaGlobal_kl& d) {
    // A number compared with a text that is none: the database refuses it.
    d.ComboBox1->setCurrentIndex(0);
    d.selectOperator(5);  // "<"
    d.RadioIdentico->setChecked(true);
    typeText("abc");
    press(Qt::Key_Return);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.contains("ORA-01722")) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
    EXPECT_EQ(d.cxGrid1->model()->rowCount(), 0);
    // A good search afterwards shows its row.
    d.selectOperator(4);  // "="
    d.Word_Search->setFocus();
    d.Word_Search->selectAll();
    typeText("123");
    press(Qt::Key_Return);
    EXPECT_EQ(ui.messages.size(), 1u);
    ASSERT_EQ(d.cxGrid1->model()->rowCount(), 1);
    press(Qt::Key_Return);  // the grid has the focus: accepted
  }, 3);
  EXPECT_EQ(v.toText(), QString("123"));
}

TEST_F(PesquisaGlobalKl, ADatabaseErrorInAPagedSortKeepsTheDialogUsable) {
  // Each row reads the one table named "dup", if any: two of them make the
  // statement fail when it runs again for the sort.
  const QString sql = "select id_tabela_pcp \"Codigo\", (select d.id_tabela_pcp from kalmo_pcp.tabela_pcp d "
                      "where d.descricao = 'dup') \"Dup\" from kalmo_pcp.tabela_pcp where codigo_empresa = 1";
  open([&](TF_PesquisaGlobal_kl& d) {
    ASSERT_EQ(d.cxGrid1->model()->rowCount(), 11);
    exec("insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) "
         "values (990, 10, 2, 'dup')");
    exec("insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) "
         "values (991, 10, 2, 'dup')");
    clickTitle(*d.cxGrid1->horizontalHeader(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.contains("ORA-01427")) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.cdsPesquisa->controlsDisabled());
    EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
    // With one "dup" left, a search runs and the grid shows its rows again.
    exec("delete from kalmo_pcp.tabela_pcp where id_tabela_pcp = 991");
    d.Word_Search->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(d.qryPesquisa->sql().last(), QString("ORDER BY \"Codigo\" ASC"));
    EXPECT_EQ(d.cxGrid1->model()->rowCount(), 11);
    d.B_Cancela->click();
  }, 100, sql);
}

TEST_F(PesquisaGlobalKl, TheKeypadsEnterIsEnter) {
  // Paged: in the search box it searches and moves to the grid; there it accepts.
  Value v = open([&](TF_PesquisaGlobal_kl& d) {
    typeText("desossa e");
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(d.qryPesquisa->sql()[4], QString("WHERE Upper(\"Descrição\") LIKE 'DESOSSA E%' "));
    EXPECT_EQ(focused(), d.cxGrid1);
    press(Qt::Key_Enter, Qt::KeypadModifier);
  }, 3);
  EXPECT_EQ(v.toText(), QString("101"));
}

}  // namespace
