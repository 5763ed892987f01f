// The report window "Rastreabilidade Desossa" on the hand-made suite
// database, driven with keys, focus moves and clicks: its opening state,
// the order of its fields, the checks of Visualiza and Imprime with their
// warnings, the preview (its spreadsheet entry included) and the print path.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "lookup/C_PesquisaGlobal_kl.h"
#include "platform/FormatSettings.h"
#include "report_engine/Archive.h"
#include "report_engine/PageSink.h"
#include "report_engine/PageViewer.h"
#include "report_engine/PrintDialog.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "tests/forms/FormsFixture.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/RecordingUi.h"

using platform::Value;

namespace {

// What one press of Visualiza or Imprime showed.
struct Execucao {
  bool preview = false;     // the preview window was shown
  bool impressao = false;   // the print dialog was shown
  // Stays -1 when no preview came up, which tells that case from a report with 0 rows.
  int linhas = -1;          // rows loaded while it was shown
  QStringList pagina1;      // texts of the report's first page
};

// Gives null a spelling of its own, so that an unset filter (numero_caixa=null) differs from a
// zero one (numero_caixa=0).
QString texto(const Value& v) { return v.isNull() ? QStringLiteral("null") : v.toText(); }

// Opens a fresh window for each test and offers the user's gestures as helpers: digita types,
// marca clicks a check box, pressiona runs a tool bar button and reports what came up. Results are
// read from three places: the Execucao filled while the dialog was open, the messages kept by ui,
// and the parameters left in Q_Relatorio after the run.
class Janela : public ::testing::Test {
 protected:
  // createForm runs with ui and sessao already in place, because both are declared ahead of
  // janela; keep that order.
  Janela() : janela(createForm<TF_RRastreabilidadeDesossa>()) { abre(); }
  ~Janela() override { delete janela; }

  // Also called after hide() to show the same window again, which is what makes it reset its
  // fields.
  void abre() {
    janela->show();
    QApplication::setActiveWindow(janela);
    (void)QTest::qWaitForWindowActive(janela);
  }

  // Types into a field as the user does: focus, then keys.
  void digita(QWidget* campo, const QString& texto) {
    // The Tab reason makes Qt handle this as tabbing into the field, not as focus set by the
    // program.
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, texto);
  }
  // Clicks 6 pixels from the left edge at half height (y 8 for a box 17 high), where the check
  // mark is drawn. It toggles, so a second call unticks the box.
  void marca(QCheckBox* caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2)); }

  // Presses a tool bar button; the preview or the print dialog it shows is
  // looked at and closed.
  Execucao pressiona(forms::SpeedButton* botao) {
    Execucao e;
    // Must be queued before the click, which does not return until the modal dialog has been
    // closed.
    ui.answerNextModal([&](QDialog& d) {
      if (auto* preview = qobject_cast<TCF_Preview7*>(&d)) {
        // True only if the global pointer names this very dialog and its viewer holds this
        // window's report; a preview of some other report counts as none.
        e.preview = CF_Preview7 == preview && preview->ppViewer1->report() == &janela->ppRelatorio;
        // Read inside the handler, because cds_Relatorio is closed again by the time the click
        // returns.
        e.linhas = janela->cds_Relatorio.recordCount();
        report::PageCollector pages;
        // Generates page 1 once more into a collector, so its texts can be compared without
        // reading the painted viewer.
        janela->ppRelatorio.generate(pages, {1, 1});
        e.pagina1 = pages.pages.at(0).texts();
      }
      if (qobject_cast<report::PrintDialog*>(&d)) e.impressao = true;
      // Rejecting closes the preview and cancels the print dialog, so a press of Imprime prints
      // nothing here.
      return int(QDialog::Rejected);
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    // A press refused with a warning leaves the handler unused; it refers to e, which ends with
    // this call, so it must not answer a later dialog.
    ui.modalAnswers.clear();
    return e;
  }

  // The report query's parameters as "name=value" ("null" for null).
  QStringList parametros() {
    QStringList out;
    // Tests slice the result by position: the first two entries are line and order, the rest from
    // mid(2) are the dates and the box, and last() is the box. Keep the order of the names.
    for (const char* n : {"linha_producao", "ordem_producao", "data_producao_inicial", "data_producao_final",
                          "data_abate", "numero_caixa"})
      out << QStringLiteral("%1=%2").arg(n, texto(janela->Q_Relatorio.paramByName(n).value()));
    return out;
  }

  testing_support::RecordingUi ui;
  reports_test::SessaoDeTeste sessao;
  TF_RRastreabilidadeDesossa* janela;
};

}  // namespace

TEST_F(Janela, OpensWithTheFirstLineChosenAndTheOptionalFiltersOffClearedAndDisabled) {
  EXPECT_EQ(janela->windowTitle(), "Rastreabilidade Desossa");
  // Company 1's lines first, by description.
  EXPECT_EQ(janela->DBLookupComboBoxLinha->currentText(), "Linha B");
  EXPECT_EQ(texto(janela->DBLookupComboBoxLinha->KeyValue()), "12");
  EXPECT_EQ(janela->edtProducao->text(), "");
  EXPECT_EQ(janela->Label9->text(), "<Todos>");
  for (QCheckBox* c : {janela->ckDataProducao, janela->ckDataAbate, janela->ckNumeroCaixa})
    EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
  for (controls::DateEdit* d : {janela->edtDataProdInicial, janela->edtDataProdFinal, janela->edtDataAbate}) {
    EXPECT_FALSE(d->isEnabled()) << d->objectName().toStdString();
    EXPECT_FALSE(d->date().has_value());
  }
  EXPECT_FALSE(janela->edtNumeroCaixa->isEnabled());
  EXPECT_EQ(janela->edtNumeroCaixa->text(), "");
  // An empty field also reads as 0, so the text is checked separately to tell it from a typed
  // zero.
  EXPECT_EQ(janela->edtNumeroCaixa->Value(), 0);

  // Shown again, the window resets what the user left behind.
  marca(janela->ckDataAbate);
  // Dates are typed as eight digits, day first: 04032024 is 4 March 2024.
  digita(janela->edtDataAbate, "04032024");
  janela->hide();
  abre();
  EXPECT_FALSE(janela->ckDataAbate->isChecked());
  EXPECT_FALSE(janela->edtDataAbate->isEnabled());
  EXPECT_FALSE(janela->edtDataAbate->date().has_value());
}

TEST_F(Janela, TabAndEnterWalkTheFieldsInTheirOrder) {
  // Disabled widgets take no focus, so the date and box edits are stops on the way only once their
  // check boxes are ticked.
  for (QCheckBox* c : {janela->ckDataProducao, janela->ckDataAbate, janela->ckNumeroCaixa}) marca(c);
  const QStringList ordem = {"edtProducao",  "ckDataProducao", "edtDataProdInicial", "edtDataProdFinal",
                             "ckDataAbate",  "edtDataAbate",   "ckNumeroCaixa",      "edtNumeroCaixa"};
  for (Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(tecla == Qt::Key_Tab ? "Tab" : "Enter");
    // Each pass starts on the line list, so that its first key press should land on edtProducao.
    janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
    QStringList visitados;
    for (int i = 0; i < ordem.size(); ++i) {
      // The key goes to whichever widget has the focus now, so the walk follows the window's own
      // chain and stops matching at the first wrong step.
      QTest::keyClick(QApplication::focusWidget(), tecla);
      visitados << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visitados, ordem);
  }
}

TEST_F(Janela, VisualizaWithDefaultsPreviewsTheChosenLineOverEveryOrderDateAndBox) {
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);  // the second line: "Linha Desossa A"
  ASSERT_EQ(texto(janela->DBLookupComboBoxLinha->KeyValue()), "10");
  const Execucao e = pressiona(janela->B_Visualiza);
  EXPECT_TRUE(e.preview);
  EXPECT_FALSE(e.impressao);
  EXPECT_EQ(e.linhas, 5);  // the traced weighings of line 10
  EXPECT_TRUE(e.pagina1.contains("10 - Linha Desossa A"));
  // Order 0 is printed as <Todas>, whereas a period that was not ticked prints no line at all.
  EXPECT_TRUE(e.pagina1.contains("<Todas>"));
  EXPECT_FALSE(e.pagina1.contains("Data de Produção:"));
  // Line and order are always sent as numbers, with 0 for every order; the dates and the box are
  // null while their check boxes are off.
  EXPECT_EQ(parametros(), (QStringList{"linha_producao=10", "ordem_producao=0", "data_producao_inicial=null",
                                       "data_producao_final=null", "data_abate=null", "numero_caixa=null"}));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(janela->cds_Relatorio.active());
  EXPECT_EQ(CF_Preview7, nullptr);
}

TEST_F(Janela, RefusedFiltersWarnInOrderAndRunNothing) {
  // The first failing check ends the run, so a single warning is expected even with several bad
  // filters: the second row has no final date and also box -1, yet only the date is reported. 0503
  // is an unfinished date and 31022024 a day that does not exist.
  const struct {
    // An empty string differs from nullptr: it ticks the period and leaves that edit blank. Only
    // the first entry is tested, so both must be nullptr together.
    const char* periodo[2];  // typed dates (nullptr: period unticked)
    const char* abate;
    const char* caixa;
    const char* aviso;  // nullptr: the report runs
  } casos[] = {
      {{"", "05032024"}, nullptr, nullptr, "Por favor informe a Data Inicial de Produção corretamente!"},
      {{"01032024", ""}, nullptr, "-1", "Por favor informe a Data Final de Produção corretamente!"},
      {{"01032024", "0503"}, nullptr, nullptr, "Por favor informe a Data Final de Produção corretamente!"},
      {{"05032024", "01032024"}, nullptr, nullptr, "Data Inicial de Produção maior que a Data Final!"},
      {{"05032024", "05032024"}, "", nullptr, "Por favor informe a Data de Abate corretamente!"},
      {{nullptr, nullptr}, "31022024", nullptr, "Por favor informe a Data de Abate corretamente!"},
      {{nullptr, nullptr}, "04032024", "-7", "Por favor informe o Número da Caixa corretamente!"},
      {{"05032024", "05032024"}, "04032024", "7001", nullptr},  // equal dates pass
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.aviso ? c.aviso : "accepted");
    // Showing the window again unticks every box. This matters because marca toggles: a tick left
    // from the previous row would be switched off instead of on.
    janela->hide();
    abre();
    // Without this the count below would include the warnings of earlier rows.
    ui.messages.clear();
    if (c.periodo[0]) {
      marca(janela->ckDataProducao);
      digita(janela->edtDataProdInicial, c.periodo[0]);
      digita(janela->edtDataProdFinal, c.periodo[1]);
    }
    if (c.abate) {
      marca(janela->ckDataAbate);
      digita(janela->edtDataAbate, c.abate);
    }
    if (c.caixa) {
      marca(janela->ckNumeroCaixa);
      digita(janela->edtNumeroCaixa, c.caixa);
    }
    const Execucao e = pressiona(janela->B_Visualiza);
    if (c.aviso) {
      // Stops the test here if there is no message, since the next lines index the first one.
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
      EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.aviso));
      EXPECT_FALSE(e.preview);
      EXPECT_FALSE(janela->cds_Relatorio.active());
    } else {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_TRUE(e.preview);
      // mid(2) leaves out line and order. The expected dates go through the same text conversion
      // as the parameters, so the comparison does not depend on how dates are written.
      EXPECT_EQ(parametros().mid(2), (QStringList{"data_producao_inicial=" + texto(platform::DateTime::fromDate(QDate(2024, 3, 5))),
                                                  "data_producao_final=" + texto(platform::DateTime::fromDate(QDate(2024, 3, 5))),
                                                  "data_abate=" + texto(platform::DateTime::fromDate(QDate(2024, 3, 4))),
                                                  "numero_caixa=7001"}));
    }
  }
}

TEST_F(Janela, UntickingClearsItsEditsAndTickingGivesThemBackEmpty) {
  marca(janela->ckDataProducao);
  EXPECT_TRUE(janela->edtDataProdInicial->isEnabled());
  digita(janela->edtDataProdInicial, "01032024");
  digita(janela->edtDataProdFinal, "05032024");
  marca(janela->ckNumeroCaixa);
  digita(janela->edtNumeroCaixa, "12");
  // The second click on each box unticks it, which must disable its edits and also empty them.
  marca(janela->ckDataProducao);
  marca(janela->ckNumeroCaixa);
  EXPECT_FALSE(janela->edtDataProdInicial->isEnabled());
  EXPECT_FALSE(janela->edtDataProdInicial->date().has_value());
  EXPECT_FALSE(janela->edtDataProdFinal->date().has_value());
  EXPECT_EQ(janela->edtNumeroCaixa->text(), "");
  // Ticking again enables the edits, but the dates typed before, 1 and 5 March, must not come
  // back.
  marca(janela->ckDataProducao);
  EXPECT_TRUE(janela->edtDataProdFinal->isEnabled());
  EXPECT_FALSE(janela->edtDataProdFinal->date().has_value());
}

TEST_F(Janela, BoxZeroAndAnEmptyOrderFieldFilterNothing) {
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);
  // The order field left empty stays empty (neither the look-up nor the
  // field's own exit handler runs) and reads as every order.
  digita(janela->edtProducao, "100");
  // One Backspace for each digit of 100, all before the focus leaves the field.
  for (int i = 0; i < 3; ++i) QTest::keyClick(janela->edtProducao, Qt::Key_Backspace);
  marca(janela->ckNumeroCaixa);
  digita(janela->edtNumeroCaixa, "0");
  const Execucao e = pressiona(janela->B_Visualiza);
  EXPECT_EQ(janela->edtProducao->text(), "");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(e.linhas, 5);
  EXPECT_EQ(parametros().mid(0, 2), (QStringList{"linha_producao=10", "ordem_producao=0"}));
  // A ticked box field holding 0 is sent as 0, not null; the row count above shows that it filters
  // nothing, and the page leaves out its caption.
  EXPECT_EQ(parametros().last(), "numero_caixa=0");
  EXPECT_FALSE(e.pagina1.contains("Número da Caixa:"));
}

TEST_F(Janela, AnotherCompanysLineMakesTheLookupOfferThatCompanysOrders) {
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);  // "Linha Dois", company 2
  ASSERT_EQ(texto(janela->DBLookupComboBoxLinha->KeyValue()), "20");
  QStringList oferecidas;
  ui.answerNextModal([&](QDialog& d) {
    // The cast relies on F3 in the order field opening the look-up dialog and no other kind.
    auto& dialogo = static_cast<TF_PesquisaGlobal_kl&>(d);
    data::ClientDataSet& cds = *dialogo.cdsPesquisa;
    // Joins the first two columns, number and description, as in 200|Desossa dois.
    for (cds.first(); !cds.eof(); cds.next()) oferecidas << cds.field(0).asString() + "|" + cds.field(1).asString();
    return int(QDialog::Rejected);
  });
  janela->edtProducao->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->edtProducao, Qt::Key_F3);
  // Sorted so that the check does not depend on the order in which the rows arrive.
  std::sort(oferecidas.begin(), oferecidas.end());
  EXPECT_EQ(oferecidas, (QStringList{"0|< Todas >", "200|Desossa dois"}));
  EXPECT_EQ(texto(janela->b_OrdemProducao->QuorvineOptions().Params().at(0).value()), "2");
}

TEST_F(Janela, ImprimeNeverPreviewsAndVisualizaNeverPrints) {
  const Execucao imprime = pressiona(janela->B_Imprime);
  EXPECT_TRUE(imprime.impressao);
  EXPECT_FALSE(imprime.preview);
  // The device type outlasts the cancelled dialog, so the next press of Visualiza has to set it
  // back to Screen.
  EXPECT_EQ(janela->ppRelatorio.deviceType(), report::DeviceType::Printer);
  const Execucao visualiza = pressiona(janela->B_Visualiza);
  EXPECT_TRUE(visualiza.preview);
  EXPECT_FALSE(visualiza.impressao);
  EXPECT_EQ(janela->ppRelatorio.deviceType(), report::DeviceType::Screen);
  // One dialog for each press: cancelling the print dialog brings up nothing else.
  EXPECT_EQ(ui.modalTitles.size(), 2u);
}

TEST_F(Janela, PreviewMenuWritesTheReportRowsAsXlsxAndCsvAndThePagesGoOn) {
  platform::FormatSettings brasil;
  brasil.decimalSeparator = ',';
  brasil.thousandSeparator = '.';
  // Stays in force until the end of the test, so both files are written with a decimal comma and a
  // point for thousands.
  platform::ScopedFormatSettings escopo(brasil);
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);  // line 10: five rows
  QTemporaryDir dir;
  ui.answerNextSaveFile(dir.filePath("linhas.xlsx"));
  // Answers are used in the order they were queued. This second name has no extension, so the
  // chosen CSV filter must supply it: the reader below opens linhas.csv.
  ui.answerNextSaveFile(dir.filePath("linhas"), QStringLiteral("Planilha CSV (*.csv)"));
  // The two page counts start from different values, so they cannot be equal merely because a
  // handler never ran.
  int linhas = -1, registro = -1, registroDepois = -1, paginas = -1, paginasSemPlanilha = -2;
  // The first run exports and the second does not; comparing their page counts shows whether the
  // export disturbed the pages.
  for (bool exporta : {true, false}) {
    ui.answerNextModal([&](QDialog& d) {
      auto* preview = qobject_cast<TCF_Preview7*>(&d);
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      if (exporta) {
        linhas = janela->cds_Relatorio.recordCount();
        // Noted before exporting, since the preview's pages and the export share this data set and
        // the export must put its record back.
        registro = janela->cds_Relatorio.recNo();
        // One click for each queued file name, XLSX first and CSV second.
        for (int i = 0; i < 2; ++i)
          EXPECT_TRUE(forms_test::clickMenuEntry(*preview->ppViewer1, QPoint(100, 100), preview->Exportarplanilha1));
        registroDepois = janela->cds_Relatorio.recNo();
      }
      // The total may not be known yet when the preview opens, so it is waited for, up to ten
      // seconds.
      EXPECT_TRUE(QTest::qWaitFor([&] { return preview->ppViewer1->pageCountKnown(); }, 10000));
      (exporta ? paginas : paginasSemPlanilha) = preview->ppViewer1->pageCount();
      return int(QDialog::Rejected);
    });
    QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.saveFileQuestions.size(), 2u);
  // The report's record stays where the pages left it, and they come out the same.
  EXPECT_EQ(registroDepois, registro);
  EXPECT_EQ(paginas, paginasSemPlanilha);
  EXPECT_FALSE(janela->cds_Relatorio.active());

  // An independent reader finds the same rows in both files, typed in the XLSX.
  QProcess leitor;
  // The script signals agreement with exit code 0 and prints the number of rows it found, which is
  // compared with the rows loaded in the preview.
  leitor.start(SYSTEM_PYTHON3, {CHECK_SPREADSHEETS, dir.filePath("linhas.csv"), dir.filePath("linhas.xlsx"),
                                "--numbers", QString::fromUtf8("Ordem Produção,Produto,Seq.Abate,P.H.,Peso"), "--dates",
                                "Data Abate"});
  // An ASSERT, because an exit code means nothing for a process that has not finished.
  ASSERT_TRUE(leitor.waitForFinished(60000));
  EXPECT_EQ(leitor.exitCode(), 0) << leitor.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed().toInt(), linhas);
  EXPECT_EQ(linhas, 5);
}

TEST_F(Janela, PreviewRegroupsByProductInPlaceAndTheCountFindAndPrintingFollow) {
  // Line 10 in slaughter order: 502, 502, 501, 501, 501 and, added here, a
  // received item of 502 at sequence 6: three groups, two by product.
  for (const char* sql :
       {"insert into kalmo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, data_abate, valor_ph, "
        "sequencia_abate, dia) values (3, DATE '2024-02-28', 5.7, 6, '997')",
        "insert into kalmo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_item_rastreado) values (3, 3)",
        "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_recepcao_produto) values (6, 7006, 3)",
        "insert into kalmo_pec.pesagem_desossa values (1000, NULL, 2, 6, '00000000000006A', 3)"})
    sessao.exec(QString::fromUtf8(sql));
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);
  QTemporaryDir dir;
  const QString impresso = dir.filePath("agrupado.raf");
  const QString agrupado = QStringLiteral("Agrupado por produto");
  auto contados = [](TCF_Preview7& p) {
    // Every regrouping makes the pages again, so each count waits until the total is known. EXPECT
    // is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.ppViewer1->pageCountKnown(); }, 10000));
    return p.ppViewer1->pageCount();
  };
  int padrao = -1, porProduto = -1, deVolta = -1;
  QString status;
  std::optional<report::PageViewer::FindHit> achado;
  ui.answerNextModal([&](QDialog& d) {
    auto& preview = dynamic_cast<TCF_Preview7&>(d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_FALSE(preview.Agruparporproduto1->isChecked());
    padrao = contados(preview);
    QTest::mouseClick(preview.SpeedButton5, Qt::LeftButton);  // page 2

    EXPECT_TRUE(forms_test::clickMenuEntry(*preview.ppViewer1, QPoint(100, 100), preview.Agruparporproduto1));
    EXPECT_TRUE(preview.Agruparporproduto1->isChecked());
    // The preview was on page 2 before, so this shows that regrouping goes back to the first page,
    // in the viewer and in the page field alike.
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);
    EXPECT_EQ(preview.NumEdit1->Value(), 1);
    porProduto = contados(preview);
    // Read after contados, because the status text includes the total number of pages.
    status = preview.L_Status->text();
    achado = preview.ppViewer1->find(agrupado);

    // Printed from the preview (to an archive, chosen in the print dialog).
    ui.answerNextModal([&](QDialog& dialogo) {
      auto& pd = dynamic_cast<report::PrintDialog&>(dialogo);
      // Starts from the dialog's own choice and changes only destination and file name, so the
      // other settings stay as offered.
      report::PrintChoice c = pd.choice();
      c.destination = report::PrintDestination::Archive;
      c.fileName = impresso;
      pd.setChoice(c);
      // Accepted, unlike the other handlers, because here the printing has to run.
      return int(QDialog::Accepted);
    });
    QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);

    // The same entry switches the grouping off again, and the page count must return to the first
    // one.
    EXPECT_TRUE(forms_test::clickMenuEntry(*preview.ppViewer1, QPoint(100, 100), preview.Agruparporproduto1));
    EXPECT_FALSE(preview.Agruparporproduto1->isChecked());
    deVolta = contados(preview);
    return int(QDialog::Rejected);
  });
  QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
  // Nothing left in the queue means that both the preview and the print dialog really came up.
  EXPECT_TRUE(ui.modalAnswers.empty());
  EXPECT_TRUE(ui.messages.empty());

  // Two groups instead of three must take fewer pages.
  EXPECT_LT(porProduto, padrao);
  EXPECT_EQ(deVolta, padrao);
  EXPECT_EQ(status, QStringLiteral("Página 1 de %1").arg(porProduto));
  ASSERT_TRUE(achado.has_value());
  EXPECT_EQ(achado->page, 1);
  report::ArchiveReader arquivo(impresso);
  // The archive was written while the grouping was on, so it must have the grouped page count, not
  // the default one.
  EXPECT_EQ(arquivo.pageCount(), porProduto);
  // Archive pages are counted from 0, while the viewer and its find count from 1.
  EXPECT_TRUE(arquivo.page(0).texts().contains(agrupado));

  // The next run starts as the default report again.
  const Execucao outra = pressiona(janela->B_Visualiza);
  EXPECT_TRUE(outra.preview);
  EXPECT_FALSE(outra.pagina1.contains(agrupado));
  EXPECT_FALSE(janela->Relatorio->agrupaPorProduto());
}

TEST_F(Janela, ItsCaptionsSizeAndToolBarAreTheLayouts) {
  EXPECT_EQ(janela->size(), QSize(560, 255));
  // The check boxes keep their leading blanks; captions right-aligned end
  // where their layout box ends.
  EXPECT_EQ(janela->ckDataProducao->text(), QString::fromUtf8("   Data Produção"));
  EXPECT_EQ(janela->ckDataAbate->text(), QString::fromUtf8("    Data do Abate"));
  EXPECT_EQ(janela->ckNumeroCaixa->text(), QString::fromUtf8("Número da Caixa"));
  const struct {
    QLabel* rotulo;
    const char* texto;
    // Written as left plus width of the layout box: Label1 starts at 48 and is 90 wide, so it ends
    // at 138.
    int direita;  // right edge; -1 for a left-aligned label
    int esquerda, topo;
  } rotulos[] = {
      {janela->Label1, "Linha de Produção", 48 + 90, -1, 89},
      {janela->Label8, "Ordem Produção", 58 + 80, -1, 114},
      {janela->Label7, "à", 286 + 6, -1, 140},
      {janela->Label9, "<Todos>", -1, 246, 114},
  };
  for (const auto& r : rotulos) {
    SCOPED_TRACE(r.texto);
    EXPECT_EQ(r.rotulo->text(), QString::fromUtf8(r.texto));
    EXPECT_EQ(r.rotulo->y(), r.topo);
    if (r.direita >= 0) {
      // QRect::right() is left + width - 1, so 1 is added to get the edge: 137 + 1 = 138 for
      // Label1.
      EXPECT_EQ(r.rotulo->geometry().right() + 1, r.direita);
    } else {
      EXPECT_EQ(r.rotulo->x(), r.esquerda);
    }
  }
  EXPECT_TRUE(janela->Label9->font().bold());
  EXPECT_EQ(janela->Label9->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  const struct {
    QWidget* controle;
    // Given as x, y, width and height.
    QRect caixa;
  } controles[] = {
      {janela->DBLookupComboBoxLinha, {144, 84, 353, 21}}, {janela->edtProducao, {144, 110, 70, 21}},
      {janela->b_OrdemProducao, {219, 109, 23, 22}},       {janela->edtNumeroCaixa, {144, 188, 140, 21}},
      {janela->edtDataProdInicial, {144, 136, 140, 21}},   {janela->edtDataProdFinal, {297, 136, 140, 21}},
      {janela->edtDataAbate, {144, 162, 140, 21}},
  };
  for (const auto& c : controles) EXPECT_EQ(c.controle->geometry(), c.caixa) << c.controle->objectName().toStdString();
  for (QCheckBox* c : {janela->ckDataProducao, janela->ckDataAbate, janela->ckNumeroCaixa}) {
    EXPECT_EQ(c->x(), 38);
    EXPECT_EQ(c->height(), 17);
  }
  // The three buttons at the top of the tool bar, with their accelerators.
  const struct {
    forms::SpeedButton* botao;
    const char* legenda;
  } botoes[] = {{janela->B_Visualiza, "&Visualiza"}, {janela->B_Imprime, "&Imprime"}, {janela->B_Sair, "&Sair"}};
  for (const auto& b : botoes) {
    // The button's text keeps the ampersand that marks the accelerator, so the captions are
    // compared with it.
    EXPECT_EQ(b.botao->text(), b.legenda);
    EXPECT_EQ(b.botao->y(), 0) << b.legenda;
  }
}

TEST_F(Janela, TheOrderLookupRunsOnTheWindowsOwnOptions) {
  const lookup::TQuorvine& o = janela->b_OrdemProducao->QuorvineOptions();
  // Compares addresses: the look-up must write to this window's own field and label, not to others
  // with the same settings.
  EXPECT_EQ(o.Return(), janela->edtProducao);
  EXPECT_EQ(o.Description(), janela->Label9);
  EXPECT_EQ(o.Connection(), &Global_Library->DBXConnection);
  EXPECT_EQ(o.Result(), 1);
  EXPECT_EQ(o.ResultDesc(), 2);
  EXPECT_EQ(o.PacketRecords(), -1);
  EXPECT_EQ(o.Width(), 468);
  EXPECT_FALSE(o.Active());
  ASSERT_EQ(o.Params().count(), 1);
  EXPECT_EQ(o.Params().at(0).name(), "empresa");
  // The statement: the company's orders under their captions, and the row
  // 0 "< Todas >".
  const QString sql = o.SQLText();
  // Only the telling fragments are looked for, without regard to case, so the layout of the
  // statement may change freely.
  for (const char* parte : {"p.id_tabela_pcp", "\"Ordem Produção\"", "p.descricao", "\"Descrição\"",
                            "kalmo_pcp.tabela_pcp p", "p.codigo_empresa = :empresa", "UNION ALL", "'< Todas >'", "DUAL"})
    EXPECT_TRUE(sql.contains(QString::fromUtf8(parte), Qt::CaseInsensitive)) << parte;

  // Its message and its dialog's preselections, as the user meets them.
  digita(janela->edtProducao, "999");
  // Leaving the field is what checks the number: 999 belongs to no order, so a message appears and
  // the label shows the same text in place of a description.
  QTest::keyClick(janela->edtProducao, Qt::Key_Tab);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8("Ordem Produção não encontrada!"));
  EXPECT_EQ(janela->Label9->text(), QString::fromUtf8("Ordem Produção não encontrada!"));
  QStringList visto;
  ui.answerNextModal([&](QDialog& d) {
    auto& dialogo = static_cast<TF_PesquisaGlobal_kl&>(d);
    // Campos adds two entries, the column captions, so visto ends up with five: the captions, the
    // text of each combo box and the width, which equals the 468 set in the options.
    visto << dialogo.Campos << dialogo.ComboBox1->currentText() << dialogo.ComboBox2->currentText()
          << QString::number(dialogo.width());
    return int(QDialog::Rejected);
  });
  QTest::keyClick(janela->edtProducao, Qt::Key_F3);
  EXPECT_EQ(visto, (QStringList{QString::fromUtf8("Ordem Produção"), QString::fromUtf8("Descrição"),
                                QString::fromUtf8("Descrição"), "Iniciado", "468"}));
}

TEST_F(Janela, ClosingTheWindowClosesItsThreeDataSets) {
  // The window has only its line list open at this point; the other two are opened by hand so that
  // closing has something to close.
  janela->cds_Relatorio.open();
  janela->cds_Caixas.open();
  ASSERT_TRUE(janela->cds_Linha.active() && janela->cds_Relatorio.active() && janela->cds_Caixas.active());
  QTest::mouseClick(janela->B_Sair, Qt::LeftButton);
  // Closing must hide the window without destroying it, since it is still read here and the
  // fixture deletes it later.
  EXPECT_FALSE(janela->isVisible());
  EXPECT_FALSE(janela->cds_Linha.active());
  EXPECT_FALSE(janela->cds_Relatorio.active());
  EXPECT_FALSE(janela->cds_Caixas.active());
}

TEST_F(Janela, ADatabaseErrorWhileLoadingTheRowsShowsItAndOpensNoPreview) {
  const QString original = janela->Q_Relatorio.sqlText();
  // replace() changes the string it is called on, so it works on a copy and the original stays
  // available for the second run. The new table name does not exist in the suite database.
  janela->Q_Relatorio.setSqlText(QString(original).replace("kalmo_pec.pesagem_desossa", "kalmo_pec.pesagem_sumida"));
  const Execucao e = pressiona(janela->B_Visualiza);
  EXPECT_FALSE(e.preview);
  // No dialog of any kind may come up, neither an empty preview nor another one.
  EXPECT_TRUE(ui.modalTitles.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_TRUE(ui.messages[0].text.contains("ORA-00942")) << ui.messages[0].text.toStdString();
  EXPECT_FALSE(janela->cds_Relatorio.active());
  EXPECT_EQ(CF_Preview7, nullptr);
  // The failed run must also leave the cursor at its default shape.
  EXPECT_EQ(ui.currentCursor(), platform::CursorShape::Default);
  // The window stays, and the next click runs again.
  EXPECT_TRUE(janela->isVisible());
  janela->Q_Relatorio.setSqlText(original);
  EXPECT_TRUE(pressiona(janela->B_Visualiza).preview);
}

TEST_F(Janela, TheLogoIsFetchedOncePerWindow) {
  int buscas = 0;
  // Stands in for the real fetch and counts its calls; it hands back a real image, so the window
  // has something to keep.
  auto contando = [&buscas]() -> std::unique_ptr<QImage> {
    ++buscas;
    return std::make_unique<QImage>(40, 20, QImage::Format_RGB32);
  };
  janela->Relatorio->BuscaLogotipo = contando;
  // pressiona generates the first page again on top of the preview's own pass, and the count must
  // still be 1 after two presses.
  pressiona(janela->B_Visualiza);
  pressiona(janela->B_Visualiza);
  EXPECT_EQ(buscas, 1);
  // Another window fetches it again.
  std::unique_ptr<TF_RRastreabilidadeDesossa> outra(createForm<TF_RRastreabilidadeDesossa>());
  outra->Relatorio->BuscaLogotipo = contando;
  outra->show();
  (void)QTest::qWaitForWindowActive(outra.get());
  // pressiona works on janela only, so the second window's preview is answered by hand.
  ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
  QTest::mouseClick(outra->B_Visualiza, Qt::LeftButton);
  EXPECT_EQ(buscas, 2);
}
