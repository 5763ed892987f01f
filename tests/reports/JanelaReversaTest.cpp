// The recall window "Rastreabilidade Reversa" on the hand-made suite
// database, driven with keys and clicks: no filter is refused with the
// window's warning, an unknown number says nothing was found without a
// report, and a known number shows the boxes in the preview, whose menu
// writes them to a spreadsheet.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "report_engine/PageSink.h"
#include "report_engine/PageViewer.h"
#include "reports/U_RRastreabilidadeReversa.h"
#include "tests/forms/FormsFixture.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/RecordingUi.h"

namespace {

// Drives the recall window with real clicks and key presses and reads back what it showed. A test
// may type into edtSisbov, then presses Visualiza and looks at the messages kept by ui, the texts
// of the first page and the state of cds_Reversa. The preview is modal and holds up the click, so
// anything read from it is read in a handler queued on ui beforehand. Members are built in
// declaration order, so ui and sessao exist before createForm makes the window.
class JanelaReversa : public ::testing::Test {
 protected:
  JanelaReversa() : janela(createForm<TF_RRastreabilidadeReversa>()) {
    janela->show();
    QApplication::setActiveWindow(janela);
    (void)QTest::qWaitForWindowActive(janela);
  }
  // The window goes first, while sessao and ui still exist; members are destroyed only after this
  // body.
  ~JanelaReversa() override { delete janela; }

  // Presses Visualiza; returns the first page's texts when the preview
  // showed, else nothing.
  QStringList visualiza(int* linhas = nullptr) {
    QStringList pagina;
    ui.answerNextModal([&](QDialog& d) {
      if (qobject_cast<TCF_Preview7*>(&d)) {
        // Counted while the preview is up, because the data set is closed again once the run ends.
        if (linhas) *linhas = janela->Relatorio->cds_Reversa.recordCount();
        report::PageCollector pages;
        janela->Relatorio->Relatorio().generate(pages, {1, 1});
        pagina = pages.pages.at(0).texts();
      }
      return int(QDialog::Rejected);
    });
    QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
    // If no dialog came up, the handler is still queued and refers to locals of this call, so it
    // must not survive it.
    ui.modalAnswers.clear();
    return pagina;
  }

  void digita(QWidget* campo, const QString& texto) {
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, texto);
  }

  testing_support::RecordingUi ui;
  reports_test::SessaoDeTeste sessao;
  TF_RRastreabilidadeReversa* janela;
};

}  // namespace

TEST_F(JanelaReversa, NoFilterGivesTheWarningAndRunsNothing) {
  EXPECT_EQ(janela->windowTitle(), "Rastreabilidade Reversa");
  EXPECT_FALSE(janela->edtDataAbate->isEnabled());
  EXPECT_FALSE(janela->edtAbateInicial->isEnabled());
  EXPECT_TRUE(visualiza().isEmpty());
  // An ASSERT, because the lines below index the first message.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kSemFiltro));
  EXPECT_FALSE(janela->Relatorio->cds_Reversa.active());
}

TEST_F(JanelaReversa, AnUnknownNumberSaysNothingWasFoundAndShowsNoReport) {
  // The quotes and the or belong to the typed value: the whole text is expected to be looked up as
  // one number that matches nothing, not read as a condition that matches every row.
  digita(janela->edtSisbov, QStringLiteral("999' or '1'='1"));
  EXPECT_TRUE(visualiza().isEmpty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kNadaEncontrado));
}

TEST_F(JanelaReversa, AKnownNumberShowsItsBoxesInThePreview) {
  digita(janela->edtSisbov, QStringLiteral("105001"));
  int linhas = 0;
  const QStringList pagina = visualiza(&linhas);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GT(linhas, 0);
  EXPECT_TRUE(pagina.contains("Rastreabilidade Reversa"));
  EXPECT_TRUE(pagina.contains("SISBOV: 105001"));
  EXPECT_TRUE(pagina.contains("Total Geral:"));
  EXPECT_FALSE(janela->Relatorio->cds_Reversa.active());
}

TEST_F(JanelaReversa, PreviewMenuWritesTheBoxesAsCsv) {
  digita(janela->edtSisbov, QStringLiteral("105001"));
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("caixas.CSV");
  ui.answerNextSaveFile(arquivo);  // the extension wins over the XLSX filter
  int linhas = -1;
  // Queued by hand instead of through visualiza, because the menu entry has to be clicked while
  // the preview is open.
  ui.answerNextModal([&](QDialog& d) {
    auto* preview = qobject_cast<TCF_Preview7*>(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    linhas = janela->Relatorio->cds_Reversa.recordCount();
    EXPECT_TRUE(forms_test::clickMenuEntry(*preview->ppViewer1, QPoint(100, 100), preview->Exportarplanilha1));
    return int(QDialog::Rejected);
  });
  QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
  EXPECT_TRUE(ui.messages.empty());
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Skipping empty parts drops the piece after a final line end: a heading and three rows give
  // four parts, not five.
  const QStringList registros = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_GT(linhas, 0);
  EXPECT_EQ(registros.size(), linhas + 1);
  EXPECT_EQ(registros.value(0), QString::fromUtf8("\uFEFFOrdem Produção;Linha Produção;Caixa;Câmara;Endereço;Pallet;"
                                                  "Produto;Descrição;Pesagens;Peso;Animais (SISBOV)"));
  // Leaves out the heading; each box must list the animal that was searched for.
  for (const QString& r : registros.mid(1)) EXPECT_TRUE(r.contains("105001")) << r.toStdString();
}
