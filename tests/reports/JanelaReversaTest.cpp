// The recall window "Rastreabilidade Reversa" on the hand-made suite
// database, driven with keys and clicks: no filter is refused with the
// window's warning, an unknown number says nothing was found without a
// report, and a known number shows the boxes in the preview.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "report_engine/PageSink.h"
#include "reports/U_RRastreabilidadeReversa.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/RecordingUi.h"

namespace {

class JanelaReversa : public ::testing::Test {
 protected:
  JanelaReversa() : janela(createForm<TF_RRastreabilidadeReversa>()) {
    janela->show();
    QApplication::setActiveWindow(janela);
    (void)QTest::qWaitForWindowActive(janela);
  }
  ~JanelaReversa() override { delete janela; }

  // Presses Visualiza; returns the first page's texts when the preview
  // showed, else nothing.
  QStringList visualiza(int* linhas = nullptr) {
    QStringList pagina;
    ui.answerNextModal([&](QDialog& d) {
      if (qobject_cast<TCF_Preview7*>(&d)) {
        if (linhas) *linhas = janela->Relatorio->cds_Reversa.recordCount();
        report::PageCollector pages;
        janela->Relatorio->Relatorio().generate(pages, {1, 1});
        pagina = pages.pages.at(0).texts();
      }
      return int(QDialog::Rejected);
    });
    QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);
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
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
  EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kSemFiltro));
  EXPECT_FALSE(janela->Relatorio->cds_Reversa.active());
}

TEST_F(JanelaReversa, AnUnknownNumberSaysNothingWasFoundAndShowsNoReport) {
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
