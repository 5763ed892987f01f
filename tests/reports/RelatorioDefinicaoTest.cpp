// The definition of the traceability report as its layout tables give it:
// every component with its band, kind, content, box, font, alignment,
// format and sizing; the bands, the product group and the page setups of
// the report and of its box section. Then, on generated pages, where a few
// components of each kind are drawn, where the section's title and summary
// fall, and that a group which does not fit on the rest of a page moves
// whole to the next one.
#include <gtest/gtest.h>

#include "report_engine/Pipeline.h"
#include "tests/reports/RelatorioFixture.h"

using namespace report;
using reports_test::brasileiro;
using reports_test::Pesagem;
using reports_test::RelatorioFixture;
using reports_test::textoNaPagina;

namespace {

// Short aliases keep each row of the layout table on a single line.
constexpr auto L = Alignment::Left;
constexpr auto R = Alignment::Right;
constexpr auto C = Alignment::Center;
constexpr auto kLabel = ComponentKind::Label;
constexpr auto kField = ComponentKind::DataText;
constexpr auto kSum = ComponentKind::Sum;
constexpr auto kSystem = ComponentKind::SystemValue;
constexpr auto kImage = ComponentKind::Image;
constexpr auto kLine = ComponentKind::Line;
constexpr auto kShape = ComponentKind::Shape;
constexpr auto kSub = ComponentKind::SubReport;
// The part before the semicolon formats positive values and the part after it negative ones. The
// comma and the point stand for the separators of the current format settings, so under the
// Brazilian settings used below 12.5 is drawn as "12,50".
const char* const kNumero = "#,0.00;-#,0.00";

// One row of the layout tables. Text components: the caption (a label),
// the field (a data field or sum) or "page" / "date and time" (a system
// value); their font size and weight, alignment, format, and whether the box
// takes the width of its text. Other components leave those empty.
struct Linha {
  // The band's name is compared as well as the box, because the box is measured from the band's
  // own corner: the same numbers in another band would print elsewhere on the page.
  const char* banda;
  const char* nome;
  ComponentKind tipo;
  const char* conteudo;
  // Millimetres within the band, as the definition stores them. The generated-page test adds the
  // margin and the heights of the bands above to get a place on the paper.
  double esquerda, topo, largura, altura;
  // Zero for images, lines, shapes and the sub-report. It is never compared there, since the font
  // checks run on text components alone.
  double pontos;
  bool negrito;
  Alignment alinhamento;
  const char* formato;
  bool ajustaAoTexto;
};

// Labels size themselves to their caption; data fields and sums keep their
// width; page numbers size to their text, dates and times keep their width.
const Linha kLayout[] = {
    // Page header.
    {"ppHeaderBand1", "ppImage1", kImage, "", 0, 1.058, 48.154, 18.785, 0, false, L, "", false},
    {"ppHeaderBand1", "ppLabel1", kLabel, "Rastreabilidade da Desossa", 212.196, 14.023, 70.908, 6.085, 14, true, R, "", true},
    {"ppHeaderBand1", "ppLine1", kLine, "", 0, 23.548, 283.634, 1.058, 0, false, L, "", false},
    {"ppHeaderBand1", "ppLabel3", kLabel, "Linha Produção:", 4.763, 24.871, 25.135, 3.704, 9, true, R, "", true},
    {"ppHeaderBand1", "ppDBText2", kField, "P_LINHA_PRODUCAO", 30.956, 24.606, 90.223, 4.233, 9, true, L, "", false},
    {"ppHeaderBand1", "ppLabel6", kLabel, "Data do Abate:", 144.727, 24.871, 21.696, 3.969, 9, true, R, "", true},
    {"ppHeaderBand1", "ppDBText3", kField, "P_DATA_ABATE", 167.482, 24.606, 50.271, 4.233, 9, true, L, "", false},
    {"ppHeaderBand1", "ppLabel27", kLabel, "Ordem Produção:", 3.175, 29.633, 26.723, 3.704, 9, true, R, "", true},
    {"ppHeaderBand1", "ppDBText18", kField, "P_ORDEM_PRODUCAO", 30.956, 29.369, 34.131, 4.233, 9, true, L, "", false},
    {"ppHeaderBand1", "ppLabel34", kLabel, "Número da Caixa:", 139.965, 29.898, 26.458, 3.969, 9, true, R, "", true},
    {"ppHeaderBand1", "ppDBText4", kField, "P_NUMERO_CAIXA", 167.482, 29.633, 50.271, 4.233, 9, true, L, "", false},
    {"ppHeaderBand1", "ppLabel2", kLabel, "Data de Produção:", 2.381, 34.396, 27.517, 3.969, 9, true, R, "", true},
    {"ppHeaderBand1", "ppDBText1", kField, "P_PERIODO_PRODUCAO", 30.956, 34.131, 90.223, 4.233, 9, true, L, "", false},
    {"ppHeaderBand1", "ppLine2", kLine, "", 0, 39.688, 284.692, 1.058, 0, false, L, "", false},
    // Group header.
    {"ppGroupHeaderBand1", "ppShape1", kShape, "", 0, 0, 284.163, 6.879, 0, false, L, "", false},
    {"ppGroupHeaderBand1", "ppLabel5", kLabel, "Produto", 14.531, 1.323, 12.192, 3.81, 9, true, R, "", true},
    {"ppGroupHeaderBand1", "ppDBText5", kField, "CODIGO_PRODUTO", 27.517, 1.323, 7.673, 4.233, 9, true, R, "", false},
    {"ppGroupHeaderBand1", "ppLabel7", kLabel, "-", 35.983, 1.323, 1.058, 3.969, 9, false, L, "", true},
    {"ppGroupHeaderBand1", "ppDBText6", kField, "DESCRICAO_PRODUTO", 37.571, 1.323, 90.752, 4.233, 9, true, L, "", false},
    {"ppGroupHeaderBand1", "ppLine3", kLine, "", 0, 7.673, 284.692, 1.058, 0, false, L, "", false},
    {"ppGroupHeaderBand1", "ppLabel8", kLabel, "Pecuarista", 0.794, 8.202, 16.14, 3.44, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel18", kLabel, "Propriedade", 75.142, 8.202, 18.785, 3.387, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel22", kLabel, "Municipio", 126.736, 8.202, 14.552, 3.44, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel23", kLabel, "UF", 161.396, 8.202, 3.704, 3.44, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel9", kLabel, "Data Abate", 173.567, 8.202, 14.605, 3.387, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel10", kLabel, "Seq.Abate", 191.03, 8.202, 15.346, 3.44, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel11", kLabel, "Carcaça", 209.286, 8.202, 10.964, 3.387, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel17", kLabel, "SISBOV", 232.834, 8.202, 10.753, 3.387, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel13", kLabel, "P.H.", 256.646, 8.202, 5.546, 3.387, 8, true, R, "", true},
    {"ppGroupHeaderBand1", "ppLabel12", kLabel, "Peso", 271.198, 8.202, 6.879, 3.44, 8, true, R, "", true},
    // Detail.
    {"ppDetailBand1", "ppDBText7", kField, "PECUARISTA", 0.795, 0.264, 70.908, 3.175, 8, false, L, "", false},
    {"ppDetailBand1", "ppDBText14", kField, "PROPRIEDADE", 75.142, 0.265, 49.477, 3.175, 8, false, L, "", false},
    {"ppDetailBand1", "ppDBText15", kField, "MUNICIPIO", 126.736, 0.265, 32.015, 3.175, 8, false, L, "", false},
    {"ppDetailBand1", "ppDBText16", kField, "UF", 160.602, 0.265, 4.498, 3.175, 8, false, L, "", false},
    {"ppDetailBand1", "ppDBText8", kField, "DATA_ABATE", 169.334, 0.265, 19.05, 3.175, 8, false, R, "", false},
    {"ppDetailBand1", "ppDBText9", kField, "SEQUENCIA_ABATE", 194.205, 0.265, 10.054, 3.175, 8, false, C, "", false},
    {"ppDetailBand1", "ppDBText10", kField, "LADO", 212.461, 0.265, 4.233, 3.175, 8, false, R, "", false},
    {"ppDetailBand1", "ppDBText13", kField, "NUMERO_DIA", 223.044, 0.265, 29.104, 3.175, 8, false, R, "", false},
    {"ppDetailBand1", "ppDBText12", kField, "PH", 255.059, 0.265, 7.144, 3.175, 8, false, R, kNumero, false},
    {"ppDetailBand1", "ppDBText11", kField, "PESO", 264.055, 0.265, 14.023, 3.175, 8, false, R, kNumero, false},
    {"ppDetailBand1", "ppLabel15", kLabel, "Kg", 278.607, 0.265, 3.44, 3.175, 8, false, R, "", true},
    // Group footer.
    {"ppGroupFooterBand1", "ppLine4", kLine, "", 206.64, 0.794, 77.258, 1.323, 0, false, L, "", false},
    {"ppGroupFooterBand1", "ppLabel16", kLabel, "Kg", 278.607, 1.058, 4.233, 4.233, 9, true, R, "", true},
    {"ppGroupFooterBand1", "ppLabel14", kLabel, "Total Produto:", 207.169, 1.588, 21.696, 3.704, 9, true, R, "", true},
    {"ppGroupFooterBand1", "ppDBCalc1", kSum, "PESO", 260.88, 1.588, 17.198, 3.704, 9, true, R, kNumero, false},
    {"ppGroupFooterBand1", "ppSubReport1", kSub, "", 0, 5.821, 284.3, 5.027, 0, false, L, "", false},
    // Page footer.
    {"ppFooterBand1", "ppLine7", kLine, "", 0, 0, 284.3, 1.058, 0, false, L, "", false},
    {"ppFooterBand1", "ppLabel4", kLabel, "Kalmo - Sistemas Corporativos", 1.852, 0.445, 39.201, 3.26, 8, false, L, "", true},
    {"ppFooterBand1", "ppLabel19", kLabel, "Usuário:", 56.356, 0.445, 10.541, 3.26, 8, false, R, "", true},
    {"ppFooterBand1", "ppDBText22", kField, "USUARIO", 67.733, 0.529, 46.038, 3.175, 8, false, L, "", false},
    {"ppFooterBand1", "ppLabel20", kLabel, "Emissão", 224.896, 0, 10.848, 3.704, 8, false, L, "", true},
    {"ppFooterBand1", "ppSystemVariable3", kSystem, "date and time", 237.332, 0, 29.369, 3.704, 8, false, L, "", false},
    {"ppFooterBand1", "ppLabel21", kLabel, "Pagina", 270.669, 0, 8.731, 3.704, 8, false, L, "", true},
    {"ppFooterBand1", "ppSystemVariable4", kSystem, "page", 280.459, 0, 1.852, 3.704, 8, false, R, "", true},
    // The box section: title.
    {"ppTitleBand1", "ppLabel33", kLabel, "Rastreabilidade Camara", 196.057, 1.058, 59.531, 5.821, 14, true, R, "", true},
    {"ppTitleBand1", "ppLabel25", kLabel, "Caixa", 1.852, 12.7, 7.408, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel24", kLabel, "Camara", 29.104, 12.7, 10.319, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel26", kLabel, "Endereço", 58.473, 12.7, 14.288, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel28", kLabel, "Pallet", 87.577, 12.7, 8.202, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel29", kLabel, "Caixa", 147.109, 12.7, 7.938, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel30", kLabel, "Camara", 175.419, 12.7, 11.377, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel31", kLabel, "Endereço", 204.788, 12.7, 14.023, 3.175, 8, true, R, "", true},
    {"ppTitleBand1", "ppLabel32", kLabel, "Pallet", 233.892, 12.7, 8.202, 3.175, 8, true, R, "", true},
    // Section detail.
    {"ppDetailBand2", "ppShape2", kShape, "", 0, 0, 114.565, 5.292, 0, false, L, "", false},
    {"ppDetailBand2", "ppDBText17", kField, "NUMERO_CAIXA", 1.852, 1.058, 25.929, 3.175, 8, false, L, "", false},
    {"ppDetailBand2", "ppDBText19", kField, "DESCRICAO_CAMARA", 29.104, 1.058, 25.929, 3.175, 8, false, L, "", false},
    {"ppDetailBand2", "ppDBText20", kField, "DESCRICAO_END_ALMOXARIFADO", 58.473, 1.058, 25.929, 3.175, 8, false, L, "", false},
    {"ppDetailBand2", "ppDBText21", kField, "ID_PALLET", 87.577, 1.058, 25.929, 3.175, 8, false, L, "", false},
    // Section page footer.
    {"ppFooterBand2", "ppLine5", kLine, "", 0, 0, 284.3, 1.058, 0, false, L, "", false},
    {"ppFooterBand2", "ppLabel37", kLabel, "Emissão", 227.013, 1.058, 10.848, 3.704, 8, false, L, "", true},
    {"ppFooterBand2", "ppSystemVariable1", kSystem, "date and time", 239.448, 1.058, 29.369, 3.704, 8, false, L, "", false},
    {"ppFooterBand2", "ppLabel38", kLabel, "Pagina", 272.786, 1.058, 8.731, 3.704, 8, false, L, "", true},
    {"ppFooterBand2", "ppSystemVariable2", kSystem, "page", 282.576, 1.058, 1.852, 3.704, 8, false, R, "", true},
    {"ppFooterBand2", "ppLabel35", kLabel, "Kalmo - Sistemas Corporativos", 3.969, 1.504, 39.201, 3.26, 8, false, L, "", true},
    {"ppFooterBand2", "ppLabel36", kLabel, "Usuário:", 58.473, 1.504, 10.541, 3.26, 8, false, R, "", true},
    {"ppFooterBand2", "ppDBText23", kField, "USUARIO", 69.85, 1.588, 46.038, 3.175, 8, false, L, "", false},
};

// Reduces a component to the one string its table row carries. The casts are unchecked and rely on
// kind() agreeing with the object's real class, so a new kind needs its own case with the matching
// type.
QString conteudoDe(const Component& c) {
  switch (c.kind()) {
    case ComponentKind::Label: return static_cast<const Label&>(c).caption();
    case ComponentKind::DataText:
    case ComponentKind::Sum: return static_cast<const FieldComponent&>(c).fieldName();
    case ComponentKind::SystemValue:
      switch (static_cast<const SystemValue&>(c).valueKind()) {
        case SystemValueKind::PageNumber: return QStringLiteral("page");
        case SystemValueKind::PrintDateTime: return QStringLiteral("date and time");
        // Any other system value gets a word that no table row uses, so a component switched to,
        // say, a page count fails the comparison instead of passing unnoticed.
        default: return QStringLiteral("other");
      }
    // Images, lines, shapes and sub-reports have no text. The null string returned here equals an
    // empty one under QString's comparison, so it matches a row with no content.
    default: return QString();
  }
}

// Every component of a report and of the reports of its sub-reports.
void componentes(const Report& r, std::vector<const Component*>& out) {
  // A report may lack a band, as the main report lacks a title and a summary, so a null pointer is
  // simply skipped.
  auto banda = [&](const Band* b) {
    if (!b) return;
    for (const auto& c : b->components()) {
      out.push_back(c.get());
      // The sub-report itself is already in the list at this point. The walk then descends into
      // its child report, which is how the box section's components end up in the same flat list.
      if (c->kind() == ComponentKind::SubReport) componentes(static_cast<const SubReport&>(*c).child(), out);
    }
  };
  for (BandKind k : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                     BandKind::ColumnFooter, BandKind::Summary, BandKind::PageFooter})
    banda(r.band(k));
  // Group headers and footers belong to their group and are not reached through band(kind), so
  // they need a pass of their own. The sub-report sits in a group footer: without this pass the
  // section would be missed too.
  for (const auto& g : r.groups()) {
    banda(&g->header());
    banda(&g->footer());
  }
}

// Finds a drawn line or rectangle by its kind and its vertical place, as such items carry no name.
// The match on y is exact, so callers must build the position from the same sums the engine uses.
// The first match wins and null means none. The pointer refers into the page's items and is good
// only while the page lives.
const Item* desenhoDe(const Page& page, ItemKind kind, Micro y) {
  for (const Item& i : page.items)
    if (i.kind == kind && i.y == y) return &i;
  return nullptr;
}

}  // namespace

TEST(RelatorioDefinicao, EveryComponentIsAsTheLayoutTablesGiveIt) {
  // The definition is checked as constructed: no data is opened and no page is generated, so a
  // failure here points at the definition and not at the data or the layout engine.
  RelatorioFixture fx;
  const Report& r = fx.relatorio->ppRelatorio;
  for (const Linha& l : kLayout) {
    SCOPED_TRACE(l.nome);
    // The search starts at the main report even for rows of the section, so it has to reach into
    // the sub-report, and names must stay unique across both reports.
    const Component* c = r.findComponent(QString::fromLatin1(l.nome));
    // Stops the whole test on a missing component, because the lines below dereference the
    // pointer. The trace above names the row at fault.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->band()->name(), QString::fromLatin1(l.banda));
    EXPECT_EQ(c->kind(), l.tipo);
    EXPECT_TRUE(c->visible());
    EXPECT_EQ(conteudoDe(*c), QString::fromUtf8(l.conteudo));
    const RectMm& b = c->bounds();
    EXPECT_DOUBLE_EQ(b.left, l.esquerda);
    EXPECT_DOUBLE_EQ(b.top, l.topo);
    EXPECT_DOUBLE_EQ(b.width, l.largura);
    EXPECT_DOUBLE_EQ(b.height, l.altura);
    // The cast gives null for kinds without text, which skips the font checks and leaves the
    // filler values of those rows unused.
    if (const auto* t = dynamic_cast<const TextComponent*>(c)) {
      // Arial, black, on a transparent background.
      EXPECT_EQ(t->font().family, QStringLiteral("Arial"));
      EXPECT_EQ(t->font().color, qRgb(0, 0, 0));
      EXPECT_FALSE(t->font().italic);
      EXPECT_TRUE(t->transparent());
      EXPECT_EQ(t->font().sizePt, l.pontos);
      EXPECT_EQ(t->font().bold, l.negrito);
      EXPECT_EQ(t->alignment(), l.alinhamento);
      EXPECT_EQ(t->autoSize(), l.ajustaAoTexto);
    }
    // Fields and sums share this base class. Fields that show plain text are held to having no
    // format, so a number format added to one of them by mistake is caught.
    if (const auto* f = dynamic_cast<const FieldComponent*>(c)) {
      EXPECT_EQ(f->displayFormat(), QString(l.formato));
    }
    // Weight and position together decide where the stroke falls. The generated-page test depends
    // on both when it looks for a line half its weight below the top of its box.
    if (const auto* line = dynamic_cast<const LineShape*>(c)) {
      EXPECT_EQ(line->weightPt(), 0.75);
      EXPECT_EQ(line->position(), LinePosition::Top);
    }
  }
  // Nothing else prints by default: a component beyond the tables (one the
  // report shows on request) is hidden in the definition.
  std::vector<const Component*> todos;
  componentes(r, todos);
  // The reverse of the loop above: it starts from the components that exist and looks each one up
  // in the table, so a visible addition to the report fails until it gets a row.
  for (const Component* c : todos) {
    bool listado = false;
    for (const Linha& l : kLayout) listado = listado || c->name() == QString::fromLatin1(l.nome);
    if (!listado) {
      EXPECT_FALSE(c->visible()) << c->name().toStdString();
    }
  }
  // Guards the walk itself. If componentes() missed a band, the loop above would have less to
  // check and could pass for that reason; the list must be at least as long as the table, with
  // hidden components making it longer.
  EXPECT_GE(todos.size(), std::size(kLayout));

  // What the tables say beside the boxes.
  const auto& logo = *r.find<ImageBox>("ppImage1");
  // The three flags work together: the logo is scaled to its box, keeps its proportions and is
  // centred in whatever room is left over.
  EXPECT_TRUE(logo.stretch() && logo.keepAspectRatio() && logo.center());
  const auto& faixa = *r.find<RectShape>("ppShape1");
  EXPECT_TRUE(faixa.filled());
  EXPECT_EQ(faixa.fillColor(), qRgb(215, 215, 215));
  EXPECT_EQ(faixa.outlineColor(), qRgb(0, 0, 0));
  const auto& moldura = *r.find<RectShape>("ppShape2");
  EXPECT_TRUE(moldura.filled());
  EXPECT_EQ(moldura.fillColor(), qRgb(255, 255, 255));
  EXPECT_EQ(moldura.outlineColor(), qRgb(0, 0, 0));
  // The sum starts again with each product. Tied to no group, it would run on, and the second
  // product's footer would include the first one's weight.
  EXPECT_EQ(r.find<SumField>("ppDBCalc1")->resetGroup(), r.findGroup("ppGroup1"));
  // The section's footer names the user of the main report's data.
  EXPECT_EQ(r.find<DataText>("ppDBText23")->effectivePipeline(), &fx.relatorio->ppBDEPipeline1);
  // The two fields sit in the same section but read different data: the box lines come from the
  // section's own pipeline, while the user's name is taken from the main one.
  EXPECT_EQ(r.find<DataText>("ppDBText17")->effectivePipeline(), &fx.relatorio->ppBDEPipeline2);
}

TEST(RelatorioDefinicao, BandsGroupAndPageSetups) {
  RelatorioFixture fx;
  const Report& r = fx.relatorio->ppRelatorio;
  const Report& secao = r.find<SubReport>("ppSubReport1")->child();
  // A row's name has three meanings. A null pointer says the band must not exist, an empty string
  // says it must exist but its name is not compared, and any other text is compared as the name.
  const struct {
    const Report* report;
    BandKind kind;
    const char* nome;  // nullptr: the report has no such band
    double altura;
  } bandas[] = {
      {&r, BandKind::PageHeader, "ppHeaderBand1", 40.746},
      {&r, BandKind::Title, nullptr, 0},
      {&r, BandKind::ColumnHeader, nullptr, 0},
      {&r, BandKind::Detail, "ppDetailBand1", 4.763},
      {&r, BandKind::ColumnFooter, nullptr, 0},
      {&r, BandKind::Summary, nullptr, 0},
      {&r, BandKind::PageFooter, "ppFooterBand1", 3.704},
      {&secao, BandKind::PageHeader, nullptr, 0},
      {&secao, BandKind::Title, "ppTitleBand1", 16.404},
      {&secao, BandKind::ColumnHeader, "", 0},
      {&secao, BandKind::Detail, "ppDetailBand2", 5.292},
      {&secao, BandKind::ColumnFooter, "", 0},
      {&secao, BandKind::Summary, "ppSummaryBand1", 43.127},
      {&secao, BandKind::PageFooter, "ppFooterBand2", 6.085},
  };
  for (const auto& b : bandas) {
    SCOPED_TRACE(QStringLiteral("%1 band %2").arg(b.report->name()).arg(int(b.kind)).toStdString());
    const Band* band = b.report->band(b.kind);
    // Must come before the checks below, which read through the band pointer. For such a row the
    // altura value is not used.
    if (!b.nome) {
      EXPECT_EQ(band, nullptr);
      continue;
    }
    ASSERT_TRUE(band);
    if (*b.nome) {
      EXPECT_EQ(band->name(), QString::fromLatin1(b.nome));
    }
    // The summary's 43.127 mm count although nothing is drawn in it: a static band takes its full
    // height, and this is what can push the section on to another page.
    EXPECT_EQ(band->heightMm(), b.altura);
    EXPECT_EQ(band->heightMode(), HeightMode::Static);
    // The column bands of the section are empty, as is its summary.
    if (b.report == &secao && b.kind != BandKind::Title && b.kind != BandKind::Detail &&
        b.kind != BandKind::PageFooter) {
      // The condition leaves the column header, the column footer and the summary. The section's
      // page header does not get this far, as its row ends at the null check.
      EXPECT_TRUE(band->components().empty());
    }
  }
  EXPECT_TRUE(secao.groups().empty());

  // One group per run of rows of a product, kept together, its header
  // printed again on each page it continues on, an outline entry each.
  ASSERT_EQ(r.groups().size(), 1u);
  const Group& g = *r.groups()[0];
  EXPECT_EQ(g.name(), QStringLiteral("ppGroup1"));
  EXPECT_EQ(g.breakField(), QStringLiteral("CODIGO_PRODUTO"));
  EXPECT_TRUE(g.keepTogether());
  EXPECT_TRUE(g.reprintHeader());
  // Products share a page as long as they fit. A break before a group comes from keepTogether, not
  // from a forced new page.
  EXPECT_FALSE(g.newPage());
  EXPECT_TRUE(g.outline());
  EXPECT_EQ(g.header().name(), QStringLiteral("ppGroupHeaderBand1"));
  EXPECT_EQ(g.header().heightMm(), 11.906);
  EXPECT_EQ(g.header().heightMode(), HeightMode::Static);
  EXPECT_EQ(g.footer().name(), QStringLiteral("ppGroupFooterBand1"));
  EXPECT_EQ(g.footer().heightMm(), 15.61);
  // Unlike the other bands checked here, the group footer is dynamic: it holds the sub-report,
  // whose length depends on the number of boxes.
  EXPECT_EQ(g.footer().heightMode(), HeightMode::Dynamic);

  // Landscape A4 on the default printer, 6.35 mm margins: 284.3 mm to print on.
  const PageSetup& ps = r.pageSetup();
  // The paper is described upright, 210 by 297 mm, and the orientation turns it. The width to
  // print on is therefore 297 - 2 * 6.35 = 284.3 mm, not 210 less the margins.
  EXPECT_EQ(ps.paperWidthMm, 210);
  EXPECT_EQ(ps.paperHeightMm, 297);
  EXPECT_EQ(ps.orientation, Orientation::Landscape);
  EXPECT_EQ(ps.printerName, QStringLiteral("Default"));
  EXPECT_FALSE(ps.duplex);
  for (double m : {ps.marginTopMm, ps.marginBottomMm, ps.marginLeftMm, ps.marginRightMm}) EXPECT_EQ(m, 6.35);
  // This width is the result of a subtraction in binary floating point and may miss 284.3 by a
  // last digit, hence the tolerance. The values above are stored literals and can be compared
  // exactly.
  EXPECT_NEAR(ps.printableWidthMm(), 284.3, 1e-9);
  EXPECT_EQ(r.name(), QStringLiteral("ppRelatorio"));
  EXPECT_EQ(r.documentName(), QStringLiteral("Report"));
  EXPECT_EQ(r.pipeline(), &fx.relatorio->ppBDEPipeline1);
  EXPECT_EQ(fx.relatorio->ppBDEPipeline1.name(), QStringLiteral("ppBDEPipeline1"));
  EXPECT_TRUE(r.showPrintDialog());
  EXPECT_TRUE(r.allowPrintToFile());
  EXPECT_TRUE(r.allowPrintToArchive());
  // Just the end of the path is compared, so the test does not depend on the folder in which the
  // report is placed.
  EXPECT_TRUE(r.pdfFileName().endsWith("/Report.pdf"));
  EXPECT_TRUE(r.archiveFileName().endsWith("/ReportArchive.raf"));

  // The section: its own landscape A4, two columns of 142.15 mm at 6.35
  // and 148.499 mm.
  EXPECT_EQ(secao.name(), QStringLiteral("ppChildReport1"));
  // With the parent's setup the section would take over the 6.35 mm top and bottom margins. Its
  // own 1.27 mm ones give the extra height that the line counts of the section test rest on.
  EXPECT_FALSE(secao.parentPrinterSetup());
  EXPECT_EQ(secao.pipeline(), &fx.relatorio->ppBDEPipeline2);
  EXPECT_EQ(fx.relatorio->ppBDEPipeline2.name(), QStringLiteral("ppBDEPipeline2"));
  const PageSetup& cs = secao.pageSetup();
  EXPECT_EQ(cs.paperWidthMm, 210);
  EXPECT_EQ(cs.paperHeightMm, 297);
  EXPECT_EQ(cs.orientation, Orientation::Landscape);
  EXPECT_EQ(cs.marginTopMm, 1.27);
  EXPECT_EQ(cs.marginBottomMm, 1.27);
  EXPECT_EQ(cs.marginLeftMm, 6.35);
  EXPECT_EQ(cs.marginRightMm, 6.35);
  EXPECT_EQ(secao.columns().count, 2);
  EXPECT_EQ(secao.columns().widthMm, 142.15);
  // The second column starts at 148.499 and not at 6.35 + 142.15 = 148.5. The stored list is what
  // counts, so do not replace the literal by the sum.
  EXPECT_EQ(secao.columns().leftsMm, (std::vector<double>{6.35, 148.499}));
}

TEST(RelatorioDefinicao, GeneratedPagesDrawTheComponentsWhereTheDefinitionPlacesThem) {
  // Declared before the fixture so that the settings are in force while the pages are generated
  // and are restored after the fixture is gone. The expected "12,50" and the day-first date depend
  // on them.
  platform::ScopedFormatSettings formats(brasileiro());
  RelatorioFixture fx;
  // Box 7 is filed under 100, the value both weighings carry in third place, so the section has
  // one line to print and a second page appears.
  fx.caixas[100] = {7};
  fx.abre({{501, 12.5, 100, "Ana", 5}, {501, 3, 100, "Bia", 6}},
          {QStringLiteral("10 - Linha A"), QStringLiteral("100"), QStringLiteral("01/03/2024 à 05/03/2024"),
           QStringLiteral("04/03/2024"), 7.0});
  const auto pages = fx.gera();
  // One page for the main report and one for the section. The test stops otherwise, because both
  // are taken by index below.
  ASSERT_EQ(pages.size(), 2u);
  const Page& p = pages[0];
  const double margem = 6.35;
  // Band tops measured from the top edge of the paper: the header at 6.35, the group at 47.096 and
  // the first detail line at 59.002 mm.
  const double cabecalho = margem, grupo = cabecalho + 40.746, detalhe = grupo + 11.906;
  // The group footer follows the two detail lines, at 59.002 + 9.526 = 68.528 mm. The page footer
  // is measured up from the bottom edge instead, at 199.946 mm, however few lines the page holds.
  const double rodapeGrupo = detalhe + 2 * 4.763, rodape = 210 - margem - 3.704;
  EXPECT_EQ(p.width, fromMm(297));
  EXPECT_EQ(p.height, fromMm(210));
  // Text: where its box starts (left-aligned and fixed boxes) or ends (right-
  // aligned ones), in its font.
  const struct {
    const char* texto;
    double bandaTopo;
    double esquerda, topo, largura;  // of the component's box in its band
    Alignment alinhamento;
    double pontos;
    bool negrito;
  } textos[] = {
      {"Rastreabilidade da Desossa", cabecalho, 212.196, 14.023, 70.908, R, 14, true},
      {"10 - Linha A", cabecalho, 30.956, 24.606, 90.223, L, 9, true},
      {"Produto", grupo, 14.531, 1.323, 12.192, R, 9, true},
      {"Produto 501", grupo, 37.571, 1.323, 90.752, L, 9, true},
      {"Ana", detalhe, 0.795, 0.264, 70.908, L, 8, false},
      {"12,50", detalhe, 264.055, 0.265, 14.023, R, 8, false},
      {"15,50", rodapeGrupo, 260.88, 1.588, 17.198, R, 9, true},
      {"Total Produto:", rodapeGrupo, 207.169, 1.588, 21.696, R, 9, true},
      {"OPERADOR", rodape, 67.733, 0.529, 46.038, L, 8, false},
      {"07/03/2024 09:30:00", rodape, 237.332, 0, 29.369, L, 8, false},
      {"1", rodape, 280.459, 0, 1.852, R, 8, false},
  };
  for (const auto& t : textos) {
    SCOPED_TRACE(t.texto);
    const Item* i = textoNaPagina(p, QString::fromUtf8(t.texto));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->y, fromMm(t.bandaTopo + t.topo));
    const Micro esquerda = fromMm(margem + t.esquerda);
    // The drawn width of a text that sizes itself comes from font metrics and may differ from the
    // table's. The edge its alignment holds in place does not: the right-aligned title must end at
    // 6.35 + 212.196 + 70.908 = 289.454 mm, whatever its width.
    const Micro borda = t.alinhamento == R ? i->x + i->w : i->x;
    EXPECT_EQ(borda, t.alinhamento == R ? esquerda + fromMm(t.largura) : esquerda);
    EXPECT_EQ(i->align, t.alinhamento);
    // An item stores an index into its page's font table and not a font, so the style has to be
    // looked up on the same page.
    EXPECT_EQ(p.fonts.at(i->style).sizePt, t.pontos);
    EXPECT_EQ(p.fonts.at(i->style).bold, t.negrito);
  }
  // The lines under the title and over the total, and the product's grey band.
  const Item* linha1 = desenhoDe(p, ItemKind::Line, fromMm(cabecalho + 23.548) + fromPoints(0.75) / 2);
  ASSERT_TRUE(linha1);
  EXPECT_EQ(linha1->x, fromMm(margem));
  EXPECT_EQ(linha1->w, fromMm(283.634));
  EXPECT_EQ(linha1->penWidth, penWidthFromPoints(0.75));
  const Item* linha4 = desenhoDe(p, ItemKind::Line, fromMm(rodapeGrupo + 0.794) + fromPoints(0.75) / 2);
  ASSERT_TRUE(linha4);
  EXPECT_EQ(linha4->x, fromMm(margem + 206.64));
  EXPECT_EQ(linha4->w, fromMm(77.258));
  // Rectangles are placed by their top edge, with no allowance for the pen. The band's box starts
  // at 0 in the group header, so its y is the group's own top.
  const Item* faixa = desenhoDe(p, ItemKind::Rect, fromMm(grupo));
  ASSERT_TRUE(faixa);
  EXPECT_EQ(faixa->x, fromMm(margem));
  EXPECT_EQ(faixa->w, fromMm(284.163));
  EXPECT_EQ(faixa->h, fromMm(6.879));
  EXPECT_TRUE(faixa->filled);
  EXPECT_EQ(faixa->fill, qRgb(215, 215, 215));

  // The section's page: its margins, the box in its frame at the left column.
  const Page& s = pages[1];
  // The section has no page header, so its title starts right at the 1.27 mm margin and the first
  // line of boxes at 17.674 mm.
  const double topoSecao = 1.27, detalheSecao = topoSecao + 16.404;
  const Item* titulo = textoNaPagina(s, "Rastreabilidade Camara");
  ASSERT_TRUE(titulo);
  EXPECT_EQ(titulo->x + titulo->w, fromMm(margem + 196.057 + 59.531));
  EXPECT_EQ(titulo->y, fromMm(topoSecao + 1.058));
  const Item* caixa = textoNaPagina(s, "7");
  ASSERT_TRUE(caixa);
  EXPECT_EQ(caixa->x, fromMm(6.35 + 1.852));
  EXPECT_EQ(caixa->y, fromMm(detalheSecao + 1.058));
  // The frame has the same top as the detail band, while the box number inside it sits 1.058 mm
  // lower.
  const Item* moldura = desenhoDe(s, ItemKind::Rect, fromMm(detalheSecao));
  ASSERT_TRUE(moldura);
  EXPECT_EQ(moldura->x, fromMm(6.35));
  EXPECT_EQ(moldura->w, fromMm(114.565));
  EXPECT_EQ(moldura->fill, qRgb(255, 255, 255));
  const Item* emissao = textoNaPagina(s, "Emissão");
  ASSERT_TRUE(emissao);
  // The section's footer also hangs from the bottom edge, but with the section's own margin: 210 -
  // 1.27 - 6.085 = 202.645 mm, and the label 1.058 mm below that.
  EXPECT_EQ(emissao->y, fromMm(210 - 1.27 - 6.085 + 1.058));
}

TEST(RelatorioDefinicao, TheSectionsTitleOpensItAndItsSummaryMayTakeANewPage) {
  // A section page holds 34 lines of boxes below its title; the 43.127 mm
  // summary fits under 26 lines and not under 27.
  const struct {
    // Two boxes share a line, so 52 boxes make 26 lines and 54 make 27. Between title and footer
    // there are 210 - 2 * 1.27 - 16.404 - 6.085 = 184.971 mm, of which the summary leaves 141.844.
    // At 5.292 mm each, 26 lines take 137.592 and fit; 27 take 142.884 and do not. With 100 boxes,
    // 68 fill the first page and the other 32 leave room for the summary on the second.
    int caixas;
    int paginas;
  } casos[] = {{52, 1}, {54, 2}, {100, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caixas);
    RelatorioFixture fx;
    for (int i = 1; i <= c.caixas; ++i) fx.caixas[100].push_back(i);
    fx.abre({{501, 1, 100}});
    const auto pages = fx.gera();
    std::vector<const Page*> secao;
    // The main report's page comes out in the same list. The single weighing makes one product
    // group and so one section, whose pages carry the number 1.
    for (const Page& p : pages)
      if (p.section == 1) secao.push_back(&p);
    ASSERT_EQ(static_cast<int>(secao.size()), c.paginas);
    EXPECT_TRUE(secao[0]->texts().contains("Rastreabilidade Camara"));
    // Starts at the second page, so the 52-box case has nothing to check here. The column captions
    // are part of the title band and must therefore be absent as well.
    for (std::size_t i = 1; i < secao.size(); ++i) {
      EXPECT_FALSE(secao[i]->texts().contains("Rastreabilidade Camara"));
      EXPECT_FALSE(secao[i]->texts().contains("Caixa"));
      // Numbering starts afresh with the section: its second page is number 2 although a page of
      // the main report comes before it.
      EXPECT_EQ(secao[i]->pageNumber, static_cast<int>(i) + 1);
    }
    // Every box is listed once, each in its frame.
    int molduras = 0;
    // The frame in the detail band is the section's one rectangle, so counting rectangles counts
    // the box lines. A box lost or printed twice at the page break would change the total.
    for (const Page* p : secao)
      for (const Item& i : p->items) molduras += i.kind == ItemKind::Rect ? 1 : 0;
    EXPECT_EQ(molduras, c.caixas);
  }
}

TEST(RelatorioDefinicao, AGroupThatDoesNotFitOnTheRestOfAPageMovesWholeToTheNext) {
  // No boxes, so that no section ends the page before the group. A page's
  // body holds a group header, 29 detail lines and nothing more: two groups
  // of 20 rows do not fit on one page.
  RelatorioFixture fx;
  std::vector<Pesagem> linhas;
  // The rows of a product must stand together, since a group is a run of equal product codes. The
  // distinct names let each row be traced to its page.
  for (int i = 0; i < 20; ++i) linhas.push_back({501, 1, 100, QStringLiteral("A%1").arg(i)});
  for (int i = 0; i < 20; ++i) linhas.push_back({502, 1, 100, QStringLiteral("B%1").arg(i)});
  fx.abre(linhas);
  const auto pages = fx.gera();
  ASSERT_EQ(pages.size(), 2u);
  const QStringList primeira = pages[0].texts(), segunda = pages[1].texts();
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(primeira.contains(QStringLiteral("A%1").arg(i)));
    // Had the second group been split, its first rows, B0 onwards, would be missing from this
    // page.
    EXPECT_TRUE(segunda.contains(QStringLiteral("B%1").arg(i))) << i;
  }
  // No header of the second product may be left behind at the foot of the first page, and on the
  // next page it is printed exactly once, not once as a start and again as a continuation.
  EXPECT_EQ(primeira.count("Produto 502"), 0);
  EXPECT_EQ(segunda.count("Produto 502"), 1);
}
