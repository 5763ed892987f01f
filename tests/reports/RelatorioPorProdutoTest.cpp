// The traceability report grouped by product: the same definition over the
// loaded rows ordered by product, one group, one total and one box section
// per product, the header saying so; and, with the grouping off, the
// statement and the pages of the default report.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/FormatSettings.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "tests/reports/RelatorioFixture.h"

using namespace report;
using reports_test::Pesagem;
using reports_test::RelatorioFixture;

namespace {

const QString kAgrupado = QStringLiteral("Agrupado por produto");

platform::FormatSettings brasileiro() {
  platform::FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  return s;
}

// One group as its pages print it: the product code of its header, the
// producers of its lines and its total.
struct Grupo {
  QString produto;
  QStringList pecuaristas;
  QString total;
  bool operator==(const Grupo&) const = default;
};

// The groups of the main report's pages, in order, and after which of them
// a box section follows.
struct Grupos {
  std::vector<Grupo> grupos;
  std::vector<int> secoesApos;  // index of the group a section follows
};

Grupos gruposDe(const std::vector<Page>& pages, const QStringList& pecuaristas) {
  Grupos out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].section != 0) {
      if (p > 0 && pages[p - 1].section == 0) out.secoesApos.push_back(static_cast<int>(out.grupos.size()) - 1);
      continue;
    }
    const QStringList t = pages[p].texts();
    for (int i = 0; i < t.size(); ++i) {
      if (t[i] == QLatin1String("Produto") && i + 1 < t.size()) out.grupos.push_back({t[i + 1], {}, {}});
      else if (t[i] == QLatin1String("Total Produto:") && i + 1 < t.size() && !out.grupos.empty())
        out.grupos.back().total = t[i + 1];
      else if (pecuaristas.contains(t[i]) && !out.grupos.empty()) out.grupos.back().pecuaristas << t[i];
    }
  }
  return out;
}

int execucoesRelatorio(const RelatorioFixture& fx) {
  return static_cast<int>(fx.banco->executed.count(fx.relatorio->Dados.Q_Relatorio.sqlText()));
}

QByteArray pdf(RelatorioFixture& fx, const QString& path) {
  fx.relatorio->ppRelatorio.printToPdf(path);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Products A, B, A, C, B in slaughter order, all of production order 100.
const std::vector<Pesagem> kABACB = {
    {501, 1, 100, "Ana", 1.0}, {502, 2, 100, "Bia", 2.0}, {501, 4, 100, "Caio", 3.0},
    {503, 8, 100, "Davi", 4.0}, {502, 16, 100, "Eva", 5.0},
};
const QStringList kPecuaristas = {"Ana", "Bia", "Caio", "Davi", "Eva"};

}  // namespace

TEST(RelatorioPorProduto, ProductRunsABACBMakeFiveGroupsByDefaultAndThreeGroupedByProduct) {
  platform::ScopedFormatSettings formats(brasileiro());
  RelatorioFixture fx;
  fx.caixas[100] = {7, 8};
  fx.abre(kABACB);

  const std::vector<Page> padrao = fx.gera();
  const Grupos cinco = gruposDe(padrao, kPecuaristas);
  EXPECT_EQ(cinco.grupos, (std::vector<Grupo>{{"501", {"Ana"}, "1,00"},
                                              {"502", {"Bia"}, "2,00"},
                                              {"501", {"Caio"}, "4,00"},
                                              {"503", {"Davi"}, "8,00"},
                                              {"502", {"Eva"}, "16,00"}}));
  EXPECT_EQ(cinco.secoesApos, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const Page& p : padrao) EXPECT_FALSE(p.texts().contains(kAgrupado));

  fx.relatorio->setAgrupaPorProduto(true);
  EXPECT_TRUE(fx.relatorio->agrupaPorProduto());
  const std::vector<Page> agrupado = fx.gera();
  const Grupos tres = gruposDe(agrupado, kPecuaristas);
  EXPECT_EQ(tres.grupos, (std::vector<Grupo>{{"501", {"Ana", "Caio"}, "5,00"},
                                             {"502", {"Bia", "Eva"}, "18,00"},
                                             {"503", {"Davi"}, "8,00"}}));
  // Each group is followed by its order's boxes, on pages numbered from 1.
  EXPECT_EQ(tres.secoesApos, (std::vector<int>{0, 1, 2}));
  for (const Page& p : agrupado) {
    if (p.section == 0) {
      EXPECT_TRUE(p.texts().contains(kAgrupado));
    } else {
      EXPECT_EQ(p.pageNumber, 1);
      EXPECT_TRUE(p.texts().contains("7") && p.texts().contains("8"));
    }
  }
  EXPECT_EQ(fx.bindsCaixas().size(), 5u + 3u);
  // The rows were reordered in memory: the statement ran once, at opening.
  EXPECT_EQ(execucoesRelatorio(fx), 1);

  // The header's mark stands left of the title, on its line.
  const Item* marca = reports_test::textoNaPagina(agrupado[0], kAgrupado);
  const Item* titulo = reports_test::textoNaPagina(agrupado[0], "Rastreabilidade da Desossa");
  ASSERT_TRUE(marca && titulo);
  EXPECT_LT(marca->x + marca->w, titulo->x);
  EXPECT_GT(marca->y, titulo->y);
  EXPECT_LT(marca->y + marca->h, titulo->y + titulo->h + fromMm(1));
}

TEST(RelatorioPorProduto, RowsOfOneProductKeepTheStatementsOrderTiesAndNullSequencesIncluded) {
  RelatorioFixture fx;
  // The statement's order: by sequence, nulls last, ties as they came.
  const platform::Value nenhuma;
  fx.abre({{502, 1, 100, "Bia", 1.0},
           {501, 1, 100, "Ana", 2.0},
           {502, 1, 100, "Caio", 2.0},
           {501, 1, 100, "Davi", 2.0},
           {501, 1, 100, "Eva", nenhuma},
           {502, 1, 100, "Fabio", nenhuma}});
  fx.relatorio->setAgrupaPorProduto(true);
  const QStringList nomes = {"Ana", "Bia", "Caio", "Davi", "Eva", "Fabio"};
  const Grupos g = gruposDe(fx.gera(), nomes);
  ASSERT_EQ(g.grupos.size(), 2u);
  EXPECT_EQ(g.grupos[0].produto, "501");
  EXPECT_EQ(g.grupos[0].pecuaristas, (QStringList{"Ana", "Davi", "Eva"}));
  EXPECT_EQ(g.grupos[1].produto, "502");
  EXPECT_EQ(g.grupos[1].pecuaristas, (QStringList{"Bia", "Caio", "Fabio"}));
}

TEST(RelatorioPorProduto, WithTheGroupingOffTheStatementAndThePagesAreThoseOfTheDefaultReport) {
  QTemporaryDir dir;
  RelatorioFixture fx;
  fx.caixas[100] = {7, 8};
  fx.abre(kABACB);
  const std::vector<Page> antes = fx.gera();
  const QByteArray pdfAntes = pdf(fx, dir.filePath("antes.pdf"));

  // On, generated, then off again: rows, pages and file as before.
  fx.relatorio->setAgrupaPorProduto(true);
  ASSERT_NE(fx.gera().size(), antes.size());
  fx.relatorio->setAgrupaPorProduto(false);
  EXPECT_FALSE(fx.relatorio->agrupaPorProduto());
  const std::vector<Page> depois = fx.gera();
  ASSERT_EQ(depois.size(), antes.size());
  for (std::size_t i = 0; i < antes.size(); ++i) EXPECT_TRUE(depois[i] == antes[i]) << "page " << i + 1;
  EXPECT_EQ(pdf(fx, dir.filePath("depois.pdf")), pdfAntes);

  // Rows loaded again with the grouping off: the default statement, once.
  fx.abre(kABACB);
  EXPECT_EQ(fx.relatorio->Dados.Q_Relatorio.sqlText(), reports::SqlRelatorio().join('\n'));
  EXPECT_EQ(execucoesRelatorio(fx), 2);
  EXPECT_TRUE(fx.gera() == antes);
}
