// The report window's way to the traceability check: in the preview of the
// report, the popup menu's "Conferência de rastreabilidade..." opens the
// check for the filters of the report on screen in a preview of its own,
// over the report's, with its lists as the rows to export; the report's
// preview is the current one again when it closes.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "report_engine/PageSink.h"
#include "report_engine/PageViewer.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "tests/forms/FormsFixture.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/RecordingUi.h"

namespace {

QStringList textos(report::Report& r) {
  report::PageCollector pages;
  r.generate(pages);
  QStringList out;
  for (const report::Page& p : pages.pages)
    for (const auto& item : p.items)
      if (item.kind == report::ItemKind::Text) out << p.textOf(item).toString();
  return out;
}

TEST(JanelaConferencia, ThePreviewsMenuOpensTheCheckOfTheFiltersOnScreen) {
  reports_test::SessaoDeTeste sessao;
  testing_support::RecordingUi ui;
  std::unique_ptr<TF_RRastreabilidadeDesossa> janela(createForm<TF_RRastreabilidadeDesossa>());
  janela->show();
  QApplication::setActiveWindow(janela.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
  // The second line, nothing else.
  janela->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
  QTest::keyClick(janela->DBLookupComboBoxLinha, Qt::Key_Down);
  const QString linha = janela->DBLookupComboBoxLinha->KeyValue().toText();

  QStringList entradas, texto;
  TCF_Preview7 *doRelatorio = nullptr, *daConferencia = nullptr, *correnteDepois = nullptr;
  bool planilha = false;
  ui.answerNextModal([&](QDialog& d) {
    doRelatorio = qobject_cast<TCF_Preview7*>(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    for (QAction* a : doRelatorio->PopupMenu1->actions()) entradas << a->objectName();
    QAction* entrada = doRelatorio->PopupMenu1->findChild<QAction*>("Conferenciaderastreabilidade1");
    ui.answerNextModal([&](QDialog& c) {
      daConferencia = qobject_cast<TCF_Preview7*>(&c);
      EXPECT_TRUE(QTest::qWaitFor([&] { return daConferencia->ppViewer1->pageCountKnown(); }, 10000));
      EXPECT_EQ(CF_Preview7, daConferencia);
      EXPECT_EQ(c.parentWidget(), doRelatorio);
      planilha = daConferencia->Exportarplanilha1->isVisible();
      texto = textos(janela->Conferencia->ppConferencia);
      return int(QDialog::Rejected);
    });
    EXPECT_TRUE(entrada && forms_test::clickMenuEntry(*doRelatorio->ppViewer1, QPoint(100, 100), entrada));
    correnteDepois = CF_Preview7;
    return int(QDialog::Rejected);
  });
  QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton);

  ASSERT_NE(daConferencia, nullptr);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.modalTitles.size(), 2u);
  // The entry stands before the first separator.
  EXPECT_EQ(entradas.mid(0, 5), (QStringList{"Imprime1", "Exportarplanilha1", "Agruparporproduto1",
                                             "Conferenciaderastreabilidade1", "N1"}));
  EXPECT_TRUE(planilha);
  EXPECT_EQ(correnteDepois, doRelatorio);
  EXPECT_TRUE(texto.contains(QString::fromUtf8("Conferência de Rastreabilidade")));
  EXPECT_TRUE(texto.filter(QString::fromUtf8("Linha Produção: ") + linha + " - ").size() > 0) << texto.join('|').toStdString();
  EXPECT_TRUE(texto.contains(QString::fromUtf8("Balanço por ordem de produção e produto")));
  // Its rows are released with its preview.
  EXPECT_FALSE(janela->Conferencia->cds_Pesagens.active());
}

}  // namespace
