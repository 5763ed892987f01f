// The pages of the traceability report for small sets of rows: the header
// restating the filters, product groups in row order with their totals, the
// box section of each group's production order in two columns, and the
// logo fetched once in the life of the report.
#include <gtest/gtest.h>

#include "tests/reports/RelatorioFixture.h"

using namespace report;
using reports_test::Cabecalho;
using reports_test::brasileiro;
using reports_test::Pesagem;
using reports_test::RelatorioFixture;
using reports_test::textoNaPagina;

namespace {

// Band origins lie on the left margin of the page (6.35 mm for the main
// report and the box section alike).
Micro naMargem(double mm) { return fromMm(6.35 + mm); }

std::vector<std::pair<int, int>> numeracao(const std::vector<Page>& pages) {
  std::vector<std::pair<int, int>> out;
  for (const Page& p : pages) out.push_back({p.section, p.pageNumber});
  return out;
}

}  // namespace

TEST(RelatorioLayout, HeaderRestatesTheFiltersAndHidesTheCaptionsOfThoseOff) {
  platform::ScopedFormatSettings formats(brasileiro());
  const struct {
    const char* caso;
    Cabecalho cabecalho;
    QStringList mostrados;
    QStringList escondidos;
    std::pair<double, double> consultaCaixas;  // ordem_producao, numero_caixa
  } casos[] = {
      {"only a line chosen",
       {QStringLiteral("10 - Linha Desossa A")},
       {"Linha Produção:", "10 - Linha Desossa A", "Ordem Produção:", "<Todas>"},
       {"Data de Produção:", "Data do Abate:", "Número da Caixa:"},
       {100, 0}},
      {"every filter on",
       {QStringLiteral("10 - Linha Desossa A"), QStringLiteral("100"), QStringLiteral("01/03/2024 à 05/03/2024"),
        QStringLiteral("04/03/2024"), 12.0},
       {"Ordem Produção:", "100", "Data de Produção:", "01/03/2024 à 05/03/2024", "Data do Abate:", "04/03/2024",
        "Número da Caixa:", "12"},
       {},
       {100, 12}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    RelatorioFixture fx;
    fx.caixas[100] = {11, 12, 13};
    fx.abre({{501, 2.5, 100}}, c.cabecalho);
    const auto pages = fx.gera();
    ASSERT_GE(pages.size(), 2u);
    const QStringList texts = pages[0].texts();
    for (const QString& t : c.mostrados) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    for (const QString& t : c.escondidos) EXPECT_FALSE(texts.contains(t)) << t.toStdString();
    ASSERT_EQ(fx.bindsCaixas(), (std::vector<std::pair<double, double>>{c.consultaCaixas}));
    // The box filter reaches the section: only box 12, else all three.
    const QStringList section = pages[1].texts();
    EXPECT_EQ(section.contains("11"), c.consultaCaixas.second == 0);
    EXPECT_TRUE(section.contains("12"));
  }

  // Captions keep the right edges of their definition, values the left.
  RelatorioFixture fx;
  fx.abre({{501, 2.5, 100}}, {QStringLiteral("10 - Linha Desossa A"), QStringLiteral("100"), {}, {}, 12.0});
  const Page page = fx.gera().at(0);
  const Item* caption = textoNaPagina(page, "Número da Caixa:");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->x + caption->w, naMargem(139.965 + 26.458));
  EXPECT_EQ(caption->y, fromMm(6.35 + 29.898));
  const Item* value = textoNaPagina(page, "12");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->x, naMargem(167.482));
}

TEST(RelatorioLayout, ProductRunsMakeGroupsWithTotalsAndEachGroupListsTheBoxesOfItsOrder) {
  platform::ScopedFormatSettings formats(brasileiro());
  RelatorioFixture fx;
  fx.caixas[100] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  fx.caixas[200] = {21, 22};
  // Slaughter order: A, A, B, A. The group's order is that of its last row.
  fx.abre({{501, 1234.5, 100, "Ana"}, {501, 10, 100, "Bia"}, {502, 5, 300, "Caio"}, {501, 7, 200, "Davi"}});
  const auto pages = fx.gera();

  // Three groups; the second (order 300) has no boxes and no section.
  EXPECT_EQ(numeracao(pages), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {0, 2}, {2, 1}}));
  EXPECT_EQ(fx.bindsCaixas(), (std::vector<std::pair<double, double>>{{100, 0}, {300, 0}, {200, 0}}));

  const Page& first = pages[0];
  const QStringList t0 = first.texts();
  EXPECT_EQ(t0.count("Produto"), 1);
  EXPECT_TRUE(t0.contains("Ana") && t0.contains("Bia"));
  EXPECT_TRUE(t0.contains("Total Produto:"));
  EXPECT_TRUE(t0.contains("1.244,50"));
  // The weight with two decimals and thousands separator, "Kg" beside it.
  const Item* peso = textoNaPagina(first, "1.234,50");
  ASSERT_TRUE(peso);
  EXPECT_EQ(peso->x + peso->w, naMargem(264.055 + 14.023));
  const Item* kg = nullptr;
  for (const Item& i : first.items)
    if (i.kind == ItemKind::Text && first.textOf(i) == QLatin1String("Kg") && i.y == peso->y) kg = &i;
  ASSERT_TRUE(kg);
  EXPECT_EQ(kg->x + kg->w, naMargem(278.607 + 3.44));
  EXPECT_TRUE(t0.contains("OPERADOR"));  // the page footer's user

  // The section: its title, then nine boxes across and down, odd ones in the
  // left column.
  const Page& boxes = pages[1];
  EXPECT_EQ(boxes.texts().mid(0, 10), (QStringList{"Rastreabilidade Camara", "Caixa", "Camara", "Endereço", "Pallet",
                                                   "Caixa", "Camara", "Endereço", "Pallet", "1"}));
  const Micro firstLine = fromMm(1.27 + 16.404 + 1.058);
  for (int box = 1; box <= 9; ++box) {
    SCOPED_TRACE(box);
    const Item* number = textoNaPagina(boxes, QString::number(box));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->x, fromMm((box % 2 ? 6.35 : 148.499) + 1.852));
    EXPECT_EQ(number->y, firstLine + (box - 1) / 2 * fromMm(5.292));
  }
  const QStringList sectionTexts = boxes.texts();
  const int pagina = static_cast<int>(sectionTexts.indexOf("Pagina"));
  ASSERT_GE(pagina, 0);
  EXPECT_EQ(sectionTexts.value(pagina + 1), "1");
  EXPECT_TRUE(sectionTexts.contains("OPERADOR"));

  // The main report resumes on a new page: B, then A again with its own
  // header and total, then the second section numbered from 1.
  const QStringList t2 = pages[2].texts();
  EXPECT_EQ(t2.count("Produto"), 2);
  EXPECT_TRUE(t2.contains("5,00") && t2.contains("7,00"));
  EXPECT_TRUE(t2.contains("Caio") && t2.contains("Davi"));
  EXPECT_TRUE(t2.contains("2"));  // page 2 of the main report
  EXPECT_TRUE(pages[3].texts().contains("21"));
  EXPECT_TRUE(pages[3].texts().contains("22"));
}

TEST(RelatorioLayout, NoRowsGiveOneBlankPageAndHideTheFilterCaptions) {
  RelatorioFixture fx;
  fx.abre({});
  const auto pages = fx.gera();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].items.empty());
  EXPECT_EQ(fx.execucoesCaixas(), 0);
  for (const char* name : {"ppLabel2", "ppLabel6", "ppLabel34"})
    EXPECT_FALSE(fx.relatorio->ppRelatorio.findComponent(name)->visible()) << name;
}

TEST(RelatorioLayout, LogoIsFetchedOnceInTheLifeOfTheReportEvenWhenTheFetchFails) {
  {
    RelatorioFixture fx;  // no logo: the fetch gives nothing
    fx.abre({{501, 1, 100}});
    fx.gera();
    fx.logo = QImage(40, 20, QImage::Format_RGB32);
    fx.gera();
    EXPECT_EQ(fx.buscasLogo, 1);
    EXPECT_EQ(fx.relatorio->ppRelatorio.findComponent("ppImage1")->tag(), 1);
    const auto paginas = fx.gera();
    for (const Item& i : paginas.at(0).items) EXPECT_NE(i.kind, ItemKind::Image);
  }
  {
    RelatorioFixture fx;
    fx.relatorio->BuscaLogotipo = [&fx]() -> std::unique_ptr<QImage> {
      ++fx.buscasLogo;
      throw data::DatabaseError("ORA-00942: table or view does not exist");
    };
    fx.abre({{501, 1, 100}});
    EXPECT_NO_THROW(fx.gera());
    EXPECT_NO_THROW(fx.gera());
    EXPECT_EQ(fx.buscasLogo, 1);
  }
  // A new report (a new window) fetches again; the logo prints in its box,
  // centred with its aspect ratio kept.
  RelatorioFixture fx;
  fx.logo = QImage(200, 100, QImage::Format_RGB32);
  fx.abre({{501, 1, 100}});
  const Page page = fx.gera().at(0);
  fx.gera();
  EXPECT_EQ(fx.buscasLogo, 1);
  const Item* image = nullptr;
  for (const Item& i : page.items)
    if (i.kind == ItemKind::Image) image = &i;
  ASSERT_TRUE(image);
  EXPECT_EQ(image->h, fromMm(18.785));
  EXPECT_NEAR(image->w, fromMm(18.785 * 2), 2);
  EXPECT_NEAR(image->x, naMargem((48.154 - 18.785 * 2) / 2), 2);
}

TEST(RelatorioLayout, TheBoxQueryReadsTheGroupsLastRow) {
  RelatorioFixture fx;
  fx.caixas[100] = {1};
  fx.caixas[200] = {2};
  // One group over orders 100 and 200, then another over order 100.
  fx.abre({{501, 1, 100}, {501, 1, 200}, {502, 1, 100}});
  const auto pages = fx.gera();
  EXPECT_EQ(fx.bindsCaixas(), (std::vector<std::pair<double, double>>{{200, 0}, {100, 0}}));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_TRUE(pages[1].texts().contains("902"));  // box 2's pallet: the section of order 200
}

TEST(RelatorioLayout, EachFilterCaptionFollowsItsOwnHeaderColumn) {
  const QString periodo = QStringLiteral("Data de Produção:"), abate = QStringLiteral("Data do Abate:"),
                caixa = QStringLiteral("Número da Caixa:");
  const struct {
    const char* caso;
    Cabecalho cabecalho;
    QString mostrado;  // empty: none
  } casos[] = {
      {"period only", {QStringLiteral("<Todas>"), QStringLiteral("<Todas>"), QStringLiteral("01/03/2024 à 05/03/2024")},
       periodo},
      {"slaughter date only", {QStringLiteral("<Todas>"), QStringLiteral("<Todas>"), {}, QStringLiteral("04/03/2024")},
       abate},
      {"box only", {QStringLiteral("<Todas>"), QStringLiteral("<Todas>"), {}, {}, 12.0}, caixa},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    RelatorioFixture fx;
    fx.abre({{501, 1, 100}}, c.cabecalho);
    const QStringList texts = fx.gera().at(0).texts();
    for (const QString& caption : {periodo, abate, caixa})
      EXPECT_EQ(texts.contains(caption), caption == c.mostrado) << caption.toStdString();
  }
}
