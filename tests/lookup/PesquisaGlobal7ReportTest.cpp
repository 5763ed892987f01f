// The multi-select report search dialog on the suite database: the grid's
// column binding, ticking rows with the mouse and the selection buttons, the
// active/inactive filter and its red rows, the result list, and the reset of
// the parameters after every use.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>

#include "lookup/C_PesquisaGlobal7Report.h"
#include "tests/lookup/LookupFixture.h"

using namespace lookup_test;
using lookup::kOrderByMarker;
using lookup::kWhereMarker;

namespace {

// Five rows: 100, 101 and 123 have ATIVO 1, 301 and 302 have 0. SEL is the constant 0, so each
// opening starts with no row ticked.
const QString kMulti =
    "select 0 SEL, id_tabela_pcp CODIGO, descricao NOME, case when id_tabela_pcp < 200 then 1 else 0 end ATIVO "
    "from kalmo_pcp.tabela_pcp where id_tabela_pcp in (100, 101, 123, 301, 302)";

// Each test calls open() with a statement and a function that plays the user while the dialog is
// showing; the helpers below read or click the rows of that same dialog. One dialog object serves
// all openings of a test.
class PesquisaGlobal7Report : public LookupTest {
 protected:
  std::unique_ptr<QStringList> open(const QString& sql, bool multi,
                                    const std::function<void(TF_PesquisaGlobal7Report&)>& user,
                                    const QString& flag = QString()) {
    // Written before every opening, because Open() puts the parameters back to their defaults when
    // it ends.
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
    dialog.parametrosPesquisa.nomeCampoAtivo = flag;
    ui.answerNextModal([&](QDialog& d) {
      // The result unless the user function accepts: a function that returns early, as after a
      // failed ASSERT, counts as a cancelled dialog.
      d.setResult(QDialog::Rejected);
      activate(d);
      user(static_cast<TF_PesquisaGlobal7Report&>(d));
      return d.result();
    });
    return dialog.Open();
  }
  QStringList codes() { return column(*dialog.cdsMain, "CODIGO"); }
  QStringList ticks() { return column(*dialog.cdsMain, "SEL"); }
  // Clicks the middle of the cell in column 0, where the tick column is shown. The row counts from
  // 0 among the visible rows, so the result depends on the filter in force.
  void clickTick(int row) {
    QTableView& grid = *dialog.cxGrid1;
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  }
  // What Open() has to leave behind whether it ended by accepting, cancelling or failing: result
  // column 1, search column 2, operator 3 and nothing else set.
  void expectDefaults() {
    const TParametrosPesquisa& p = dialog.parametrosPesquisa;
    EXPECT_TRUE(p.Sql.isEmpty());
    EXPECT_EQ(p.ResultField.toInt(), 1);
    EXPECT_EQ(p.DefaultField.toInt(), 2);
    EXPECT_EQ(p.DefaultOperator.toInt(), 3);
    EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
  }

  TF_PesquisaGlobal7Report dialog{&connection()};
};

TEST_F(PesquisaGlobal7Report, MultipleSelectionBindsTheGridAndFiltersActiveRows) {
  auto list = open(kMulti, true, [&](TF_PesquisaGlobal7Report& d) {
    // Grid: the tick column (no caption), CODIGO and NOME; the list offers CODIGO and NOME.
    EXPECT_EQ(d.columnFields()[0], 0);
    // Each entry is the index of the field shown in that grid column. ATIVO is field 3 and goes to
    // entry 10, away from the columns the user sees.
    EXPECT_EQ(d.columnFields()[10], 3);
    EXPECT_FALSE(d.cxGrid1->isColumnHidden(0));
    EXPECT_FALSE(d.cxGrid1->isColumnHidden(1));
    EXPECT_FALSE(d.cxGrid1->isColumnHidden(2));
    EXPECT_TRUE(d.cxGrid1->isColumnHidden(3));
    EXPECT_EQ(d.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(d.ComboBox1->count(), 2);
    EXPECT_EQ(d.ComboBox1->currentText(), QString("NOME"));
    EXPECT_EQ(d.ComboBox2->currentText(), QString("Contendo"));
    EXPECT_TRUE(d.activeFilterShown());
    EXPECT_FALSE(d.pnlMultiplasSelecao->isHidden());
    // The first search, "Ativos" alone: the flag line after the ORDER BY marker.
    EXPECT_EQ(d.query->sql()[0], QString("SELECT T.*  FROM ("));
    // Skips the first two lines, the wrapper's opening and the statement itself. The search box is
    // empty, so the text between the two wildcards is empty and the pattern '%%' lets every name
    // through.
    EXPECT_EQ(d.query->sql().mid(2), (QStringList{") T ", kWhereMarker, "WHERE Upper(\"NOME\") LIKE '%%' ",
                                                  kOrderByMarker, " AND ATIVO = 1 "}));
    EXPECT_EQ(codes(), (QStringList{"100", "101", "123"}));
    EXPECT_EQ(focused(), d.Word_Search);

    QTest::mouseClick(d.chkInativos, Qt::LeftButton);  // both: an empty line
    EXPECT_EQ(d.query->sql().last(), QString());
    EXPECT_EQ(codes().size(), 5);
    // Inactive rows read in red, the selected row white on dark blue.
    lookup::CellLook look;
    // Row 3 is table 301, the first inactive one. The same look object is passed each time, so the
    // black expected for row 0 shows that the red of the call before was replaced.
    d.cxGrid1DBTableView1CustomDrawCell(d.DataSource1->index(3, 2), false, look);
    EXPECT_EQ(look.text, QColor(255, 0, 0));
    d.cxGrid1DBTableView1CustomDrawCell(d.DataSource1->index(0, 2), false, look);
    EXPECT_EQ(look.text, QColor(Qt::black));
    // The same inactive row again, now selected: the selection's white wins over the red.
    d.cxGrid1DBTableView1CustomDrawCell(d.DataSource1->index(3, 2), true, look);
    EXPECT_EQ(look.text, QColor(Qt::white));
    EXPECT_EQ(look.fill, QColor(10, 36, 106));

    // Both boxes were ticked, so this click takes "Ativos" away and leaves the other.
    QTest::mouseClick(d.chkAtivos, Qt::LeftButton);  // "Inativos" alone
    EXPECT_EQ(d.query->sql().last(), QString(" AND ATIVO = 0 "));
    EXPECT_EQ(codes(), (QStringList{"301", "302"}));
    QTest::mouseClick(d.chkInativos, Qt::LeftButton);  // neither: a message, no search
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(ui.messages[0].text, QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    // The rows of the previous search are still there, which shows that no new one was run.
    EXPECT_EQ(codes(), (QStringList{"301", "302"}));
    // The flag must be down again after the refused click too, or later clicks would be taken for
    // the dialog's own changes.
    EXPECT_FALSE(d.atualizandoCheck());
    d.B_Cancela->click();
  });
  // Cancelling gives a null list, not an empty one.
  EXPECT_EQ(list, nullptr);
  expectDefaults();
}

TEST_F(PesquisaGlobal7Report, TickedRowsAreTheResult) {
  // Ticking two of five with the mouse.
  auto list = open(kMulti, true, [&](TF_PesquisaGlobal7Report& d) {
    // Brings in the inactive rows first; without them there would be three rows and no row 4 to
    // tick.
    QTest::mouseClick(d.chkInativos, Qt::LeftButton);
    // Rows 1 and 4 of 100, 101, 123, 301, 302 are 101 and 302, the two codes in the result.
    clickTick(1);
    clickTick(4);
    EXPECT_EQ(ticks(), (QStringList{"0", "1", "0", "0", "1"}));
    d.B_OK->click();
  });
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (QStringList{"101", "302"}));
  expectDefaults();

  // A double click ticks its row and accepts.
  list = open(kMulti, true, [&](TF_PesquisaGlobal7Report& d) {
    clickTick(0);
    // Row 2 is 123. It joins 100, ticked just before, while 101 and 302 from the first opening are
    // no longer ticked.
    doubleClickCell(*d.cxGrid1, 2, 2);
  });
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (QStringList{"100", "123"}));
}

TEST_F(PesquisaGlobal7Report, SelectionButtonsTickEveryRowAndKeepTheCurrentOne) {
  open(kMulti, true, [&](TF_PesquisaGlobal7Report& d) {
    QTest::mouseClick(d.chkInativos, Qt::LeftButton);
    d.cdsMain->moveTo(2);
    clickTick(1);
    // The steps build on each other. Only row 1 is ticked at the start, so inverting 0 1 0 0 0
    // gives 1 0 1 1 1; the last inversion follows a full selection and empties it.
    const struct { QToolButton* button; const char* ticks; } steps[] = {
        {d.b_InverterSelecao, "1 0 1 1 1"},
        {d.b_DesmarcarTodos, "0 0 0 0 0"},
        {d.b_SelecionarTodos, "1 1 1 1 1"},
        {d.b_InverterSelecao, "0 0 0 0 0"},
    };
    // Taken after the tick click, which may itself have moved the current record.
    const int current = d.cdsMain->recNo();
    for (const auto& s : steps) {
      QTest::mouseClick(s.button, Qt::LeftButton);
      EXPECT_EQ(ticks().join(' '), QString(s.ticks)) << s.button->objectName().toStdString();
      EXPECT_EQ(d.cdsMain->recNo(), current);
    }
    d.B_Cancela->click();
  });
}

TEST_F(PesquisaGlobal7Report, OneRowFoundStillShowsTheDialog) {
  const QString one = "select 0 SEL, id_tabela_pcp CODIGO, descricao NOME from kalmo_pcp.tabela_pcp where id_tabela_pcp = 123";
  // The search made on opening already finds its single row, yet the dialog stays up and waits for
  // the user.
  auto list = open(one, true, [&](TF_PesquisaGlobal7Report& d) {
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.activeFilterShown());
    EXPECT_EQ(ticks(), QStringList{"0"});
    press(Qt::Key_Return);  // Enter in the search box: one row, accepted unticked
  });
  ASSERT_NE(list, nullptr);
  // With nothing ticked the accepted row itself is the result.
  EXPECT_EQ(*list, QStringList{"123"});
}

TEST_F(PesquisaGlobal7Report, WithoutMultipleSelectionTheCurrentRowIsTheResult) {
  const QString sql = "select id_tabela_pcp CODIGO, descricao NOME from kalmo_pcp.tabela_pcp where codigo_empresa = 1 "
                      "and id_tabela_pcp < 300";
  auto list = open(sql, false, [&](TF_PesquisaGlobal7Report& d) {
    EXPECT_EQ(d.columnFields()[0], -1);
    EXPECT_FALSE(d.cxGrid1->isColumnHidden(0));
    EXPECT_FALSE(d.cxGrid1->isColumnHidden(1));
    // Entry 0 is reserved for the tick column and holds -1 without one, so CODIGO, field 0, starts
    // at entry 1.
    EXPECT_EQ(d.columnFields()[1], 0);
    EXPECT_EQ(d.columnFields()[2], 1);
    EXPECT_TRUE(d.pnlMultiplasSelecao->isHidden());
    d.cxGrid1->setFocus();
    // Moves from 100 to 101; Enter in the grid then accepts the current row.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
  });
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, QStringList{"101"});
}

TEST_F(PesquisaGlobal7Report, FlagColumnByNameOrByTheStatementsText) {
  // Named in lower case: it stays among the searchable columns.
  open(kMulti, true, [&](TF_PesquisaGlobal7Report& d) {
    // CODIGO, NOME and ATIVO; with the flag found by its upper-case name the list offers only two.
    EXPECT_EQ(d.ComboBox1->count(), 3);
    // The name goes into the condition exactly as it was given.
    EXPECT_EQ(d.query->sql().last(), QString(" AND ativo = 1 "));
    d.B_Cancela->click();
  }, "ativo");
  // INATIVO anywhere in the text turns the filter on with ATIVO.
  const QString inativo = "select id_tabela_pcp CODIGO, 1 ATIVO from kalmo_pcp.tabela_pcp where 'INATIVO' is not null "
                          "and id_tabela_pcp in (100, 101)";
  open(inativo, false, [&](TF_PesquisaGlobal7Report& d) {
    EXPECT_TRUE(d.activeFilterShown());
    // Only CODIGO: the flag column found through the text is kept out of the list.
    EXPECT_EQ(d.ComboBox1->count(), 1);
    d.B_Cancela->click();
  });
}

TEST_F(PesquisaGlobal7Report, FailuresInsideOpenShowAndResetTheParameters) {
  const struct { const char* name; QString sql; const char* message; } cases[] = {
      {"statement that does not parse", "select from nowhere", "ORA-"},
      {"more columns than the grid", "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual",
       "mais colunas do que a grade"},
  };
  // No modal answer is queued, because both statements fail before the dialog is shown.
  for (const auto& c : cases) {
    // The recorder keeps messages from case to case, so it is emptied for the count of one to
    // hold.
    ui.messages.clear();
    dialog.parametrosPesquisa.Sql = c.sql;
    EXPECT_EQ(dialog.Open(), nullptr) << c.name;
    ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.contains(c.message)) << ui.messages[0].text.toStdString();
    expectDefaults();
  }
}

}  // namespace

namespace {

TEST_F(PesquisaGlobal7Report, ADoubleClickWithoutATickColumnLeavesTheRowsAsTheyWere) {
  const QString sql = "select id_tabela_pcp CODIGO, descricao NOME from kalmo_pcp.tabela_pcp where id_tabela_pcp in (100, 101)";
  open(sql, true, [&](TF_PesquisaGlobal7Report& d) {
    // Multiple selection is on but the statement has no SEL, so the tick that a double click makes
    // has nowhere to go.
    doubleClickCell(*d.cxGrid1, 1, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(d.isVisible());
    // The failed tick must not leave the record in edit state.
    EXPECT_EQ(d.cdsMain->state(), data::DataSetState::Browse);
    d.B_Cancela->click();
  });
}

}  // namespace

namespace {

TEST_F(PesquisaGlobal7Report, ACheckBoxClickThatFindsOneRowDoesNotAcceptIt) {
  // Two active tables and one inactive.
  const QString sql = "select id_tabela_pcp CODIGO, descricao NOME, case when id_tabela_pcp < 200 then 1 else 0 end "
                      "ATIVO from kalmo_pcp.tabela_pcp where id_tabela_pcp in (100, 101, 301)";
  auto list = open(sql, false, [&](TF_PesquisaGlobal7Report& d) {
    // Shows all three rows; the next click leaves only 301.
    QTest::mouseClick(d.chkInativos, Qt::LeftButton);
    QTest::mouseClick(d.chkAtivos, Qt::LeftButton);  // "Inativos" alone: the one row, not taken
    EXPECT_EQ(codes(), QStringList{"301"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.atualizandoCheck());
    // The mouse click left the search box without the focus, and press() sends the key to whatever
    // has it.
    d.Word_Search->setFocus();
    press(Qt::Key_Return);  // the same search from the box takes it
  });
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, QStringList{"301"});
}

// Three columns are the most that share the width; the fourth switches the header to widths taken
// from the content.
TEST_F(PesquisaGlobal7Report, MoreThanThreeColumnsSizeToTheirContentFewerShareTheWidth) {
  const struct {
    QString sql;
    QHeaderView::ResizeMode mode;
  } cases[] = {
      {"select id_tabela_pcp CODIGO, descricao NOME, codigo_empresa EMPRESA from kalmo_pcp.tabela_pcp",
       QHeaderView::Stretch},
      {"select id_tabela_pcp CODIGO, descricao NOME, codigo_empresa EMPRESA, id_linha_producao LINHA "
       "from kalmo_pcp.tabela_pcp",
       QHeaderView::Interactive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    open(c.sql, false, [&](TF_PesquisaGlobal7Report& d) {
      QHeaderView& h = *d.cxGrid1->horizontalHeader();
      // Section 1 is the first data column, as section 0 belongs to the ticks.
      EXPECT_EQ(h.sectionResizeMode(1), c.mode);
      QAbstractItemModel* m = d.cxGrid1->model();
      if (c.mode == QHeaderView::Stretch) {
        EXPECT_EQ(h.length(), d.cxGrid1->viewport()->width());  // the columns share the width
        d.B_Cancela->click();
        return;
      }
      for (int col = 0; col < m->columnCount(); ++col) {
        if (d.cxGrid1->isColumnHidden(col)) continue;
        // The bare width of the title text is a lower bound, so margins added by the style do not
        // disturb the check.
        const int title = QFontMetrics(h.font()).horizontalAdvance(m->headerData(col, Qt::Horizontal).toString());
        EXPECT_GE(h.sectionSize(col), title) << col;
        // Every loaded row is measured, so a long description further down counts as much as the
        // first.
        for (int r = 0; r < m->rowCount(); ++r) {
          const int text = QFontMetrics(d.cxGrid1->font()).horizontalAdvance(m->data(m->index(r, col)).toString());
          EXPECT_GE(h.sectionSize(col), text) << col << " " << r;
        }
      }
      d.B_Cancela->click();
    });
  }
}

}  // namespace
