// Imprime of the report window and of its preview through a print spooler of
// the test's own (see tests/support/PrintSpooler.h): the print dialog is
// answered as the user would, and the job the spooler received is read back
// and set against the PDF the same report writes straight to a file; a
// printer that cannot take the report shows the error box and leaves no job.
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "report_engine/PrintDialog.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/PrintSpooler.h"
#include "tests/support/RecordingUi.h"

using testing_support::PrintSpooler;

namespace {

// A page's words, blanks aside: the spooled pages are turned onto portrait
// paper, so their text comes out laid out differently from the file's. The
// time of printing in the footer differs between two runs, so it is left out.
QString palavras(const QString& pagina) {
  QStringList w = pagina.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
  w.removeIf([](const QString& p) { return QRegularExpression(R"(^\d\d:\d\d:\d\d$)").match(p).hasMatch(); });
  std::sort(w.begin(), w.end());
  return w.join(' ');
}

QStringList paginas(const PrintSpooler::Job& job) {
  QStringList out;
  for (const QString& p : testing_support::jobText(job).split('\f', Qt::SkipEmptyParts))
    if (!p.trimmed().isEmpty()) out << palavras(p);
  return out;
}

PrintSpooler::Job arquivo(const QString& pdf) {
  PrintSpooler::Job j;
  j.pdf = pdf;
  return j;
}

// The print dialog's answer: printing to `impressora` (empty: the one the
// dialog offers), the pages and copies given.
std::function<int(QDialog&)> imprimeEm(const QString& impressora, report::PageRange paginas = {}, int copias = 1) {
  return [=](QDialog& d) {
    auto& dialogo = dynamic_cast<report::PrintDialog&>(d);
    report::PrintChoice c = dialogo.choice();
    c.destination = report::PrintDestination::Printer;
    if (!impressora.isEmpty()) c.printerName = impressora;
    c.range = paginas;
    c.copies = copias;
    dialogo.setChoice(c);
    return int(QDialog::Accepted);
  };
}

class JanelaImpressao : public ::testing::Test {
 protected:
  JanelaImpressao() : janela(createForm<TF_RRastreabilidadeDesossa>()) {
    janela->show();
    QApplication::setActiveWindow(janela);
    (void)QTest::qWaitForWindowActive(janela);
    // The second line, "Linha Desossa A": its report runs over several pages.
    janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
    QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);
  }
  ~JanelaImpressao() override { delete janela; }

  // The report of the window's filters (the line, nothing else), written
  // straight to a PDF.
  QString direto() {
    const QString pdf = dir.filePath("direto.pdf");
    TFiltrosRastreabilidade filtros;
    filtros.Linha = janela->DBLookupComboBoxLinha->KeyValue().toFloat();
    janela->cds_Relatorio.close();
    AplicaFiltros(janela->Q_Relatorio, filtros);
    janela->cds_Relatorio.open();
    janela->ppRelatorio.printToPdf(pdf);
    janela->cds_Relatorio.close();
    return pdf;
  }

  PrintSpooler spooler;  // first: everything after it prints to it
  testing_support::RecordingUi ui;
  reports_test::SessaoDeTeste sessao;
  QTemporaryDir dir;
  TF_RRastreabilidadeDesossa* janela;
};

}  // namespace

TEST_F(JanelaImpressao, ImprimeSendsTheWholeReportToTheQueueChosenInTheDialog) {
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao") && spooler.addQueue("Camara")) << qPrintable(spooler.error());
  const QStringList esperadas = paginas(arquivo(direto()));
  ASSERT_GE(esperadas.size(), 3);

  QString oferecida;
  ui.answerNextModal([&](QDialog& d) {
    oferecida = dynamic_cast<report::PrintDialog&>(d).choice().printerName;
    return imprimeEm("Camara")(d);
  });
  QTest::mouseClick(janela->B_Imprime, Qt::LeftButton);
  EXPECT_EQ(oferecida, "Expedicao");  // the system's default printer
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(janela->cds_Relatorio.active());

  const auto jobs = spooler.waitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[0].queue, "Camara");
  EXPECT_EQ(jobs[0].title, "Report");
  EXPECT_TRUE(testing_support::jobPageSize(jobs[0]).startsWith("595 x 842 pts"));
  EXPECT_EQ(paginas(jobs[0]), esperadas);
  const QString texto = testing_support::jobText(jobs[0]);
  for (const char* esperado : {"Rastreabilidade da Desossa", "10 - Linha Desossa A", "Total Produto:"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << qPrintable(texto);
  EXPECT_TRUE(texto.contains(QRegularExpression(R"(Produto +\d+ +- +\S)"))) << qPrintable(texto);
}

TEST_F(JanelaImpressao, ImprimeInThePreviewPrintsThePagesAndCopiesChosen) {
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao")) << qPrintable(spooler.error());
  const QStringList todas = paginas(arquivo(direto()));
  ASSERT_GE(todas.size(), 3);

  ui.answerNextModal([&](QDialog& d) {
    auto& preview = dynamic_cast<TCF_Preview7&>(d);
    QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);
    return int(QDialog::Rejected);
  });
  ui.answerNextModal(imprimeEm({}, {2, 3}, 2));
  QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
  EXPECT_TRUE(ui.modalAnswers.empty());
  EXPECT_TRUE(ui.messages.empty());

  const auto jobs = spooler.waitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[0].queue, "Expedicao");
  EXPECT_EQ(jobs[0].title, "Report");
  EXPECT_EQ(testing_support::jobPages(jobs[0]), 4);
  // Pages 2 and 3, twice, each copy whole.
  EXPECT_EQ(paginas(jobs[0]), (QStringList{todas[1], todas[2], todas[1], todas[2]}));
}

TEST_F(JanelaImpressao, APrinterThatCannotTakeTheReportShowsTheErrorBoxAndLeavesNoJob) {
  SKIP_WITHOUT_SPOOLER(spooler);
  const struct {
    const char* caso;
    std::function<bool()> prepara;
    QString impressora;
    QString mensagem;  // the error box's text starts with this
  } casos[] = {
      {"no printer at all", [] { return true; }, "", "No printer is installed"},
      {"queue not accepting jobs",
       [&] { return spooler.addQueue("Fechada") && spooler.rejectJobs("Fechada", "closed for inventory"); },
       "Fechada", "The printer \"Fechada\" is not accepting jobs (closed for inventory)"},
      {"queue refusing the job", [&] { return spooler.addQueue("Negada") && spooler.denyCurrentUser("Negada"); },
       "Negada", "The printer \"Negada\" refused the job: "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(c.prepara()) << qPrintable(spooler.error());
    ui.messages.clear();
    ui.answerNextModal(imprimeEm(c.impressora));
    QTest::mouseClick(janela->B_Imprime, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.startsWith(c.mensagem)) << qPrintable(ui.messages[0].text);
    EXPECT_EQ(spooler.jobsKnown(), 0);
    EXPECT_FALSE(janela->cds_Relatorio.active());
  }
  EXPECT_TRUE(spooler.writtenJobs().empty());
}
