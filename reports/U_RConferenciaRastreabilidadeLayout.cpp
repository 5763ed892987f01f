/*
 * Lays out the check as one report whose parts share the same bands, and fills the in-memory rows
 * it prints. Every row carries its part and a group key; the components of all parts lie on top of
 * each other in the bands, and before a band prints MostraParte shows those whose tag matches the
 * part of the current row. DefineRelatorioConferencia builds the bands, PreencheConferencia turns
 * the tally into rows, and LegendasConferencia writes the filters and the summary captions. The
 * captions need the labels that the definition creates, so the definition comes first.
 */
#include "reports/U_RConferenciaRastreabilidadeLayout.h"

#include "report_engine/MemoryPipeline.h"
#include "report_engine/Pipeline.h"
#include "report_engine/Report.h"
#include "report_engine/TextFormat.h"
#include "reports/RelatorioPaisagem.h"
#include "reports/U_RConferenciaRastreabilidadeApuracao.h"

namespace reports {

using namespace report;
using platform::Value;

namespace {

// The columns keep pointers to these two formats, so they must live as long as the column tables
// do.
const QString kPeso = QStringLiteral("#,0.00;-#,0.00");
const QString kContagem = QStringLiteral("#,0");

// A component shows in one part (its tag is the part + 1), or in all (0).
template <class T>
T& DaParte(T& componente, int parte) {
  // The + 1 keeps tag 0 free for components of all parts, even if a part is numbered 0.
  componente.setTag(parte + 1);
  return componente;
}

// Before a band prints: the components of the part of the current line,
// and the band only when it has any.
void MostraParte(Band& band) {
  // Visibility is set anew at each printing, because the same band serves another part later. A
  // band without a component for the current part disappears as a whole: that is how the key
  // header and footer vanish for kParteAberturas, which adds nothing to them.
  const int parte = static_cast<int>(band.report().pipeline()->value(QStringLiteral("PARTE")).toInt());
  bool algum = false;
  for (const auto& c : band.components()) {
    c->setVisible(c->tag() == 0 || c->tag() == parte + 1);
    algum = algum || c->visible();
  }
  band.setVisible(algum);
}

// A column of a part: caption, field, left, width, alignment, format.
struct Coluna {
  const char* titulo;
  const char* campo;
  double esquerda, largura;
  Alignment alinhamento;
  const QString* formato;
};

// The balance: product, then five pairs of weighings and weight.
constexpr double kPares[] = {80, 121, 162, 203, 244};
const char* const kTitulosPares[] = {"Em escopo", "Impressas uma vez", "Impressas mais de uma vez", "Não impressas",
                                     "Linhas do relatório"};
// Same order as kPares and kTitulosPares: the index k ties caption, fields and position together,
// so a new pair needs an entry in all three and a change to the loops that run to 5.
const char* const kCamposPares[][2] = {{"ESCOPO_PESAGENS", "ESCOPO_PESO"},
                                       {"UMA_PESAGENS", "UMA_PESO"},
                                       {"MAIS_PESAGENS", "MAIS_PESO"},
                                       {"NAO_PESAGENS", "NAO_PESO"},
                                       {"RELATORIO_LINHAS", "RELATORIO_PESO"}};

// The description ends at 77, just before the first pair at 80. There is no order column, because
// the order stands in the key header.
std::vector<Coluna> ColunasBalanco() {
  std::vector<Coluna> c = {{"Produto", "CODIGO_PRODUTO", 0.8, 14, Alignment::Right, nullptr},
                           {"Descrição", "DESCRICAO_PRODUTO", 17, 60, Alignment::Left, nullptr}};
  for (int k = 0; k < 5; ++k) {
    c.push_back({"Pesagens", kCamposPares[k][0], kPares[k], 14, Alignment::Right, &kContagem});
    c.push_back({"Peso (Kg)", kCamposPares[k][1], kPares[k] + 15, 22, Alignment::Right, &kPeso});
  }
  return c;
}

// The weighings of the lists: box, label, product, weight and the animal,
// then what the list adds.
std::vector<Coluna> ColunasPesagem(int parte) {
  // These shared columns end at 191; what a list adds starts at 194 and ends at 284 in both cases
  // (194 + 90 and 209 + 75).
  std::vector<Coluna> c = {{"Ordem", "ORDEM_PRODUCAO", 0.8, 14, Alignment::Right, nullptr},
                           {"Produto", "CODIGO_PRODUTO", 16, 11, Alignment::Right, nullptr},
                           {"Descrição", "DESCRICAO_PRODUTO", 29, 34, Alignment::Left, nullptr},
                           {"Caixa", "NUMERO_CAIXA", 64, 15, Alignment::Right, nullptr},
                           {"Etiqueta", "ETIQUETA", 81, 30, Alignment::Left, nullptr},
                           {"Peso (Kg)", "PESO", 112, 16, Alignment::Right, &kPeso},
                           {"Data Abate", "DATA_ABATE", 129, 18, Alignment::Right, nullptr},
                           {"Seq.Abate", "SEQUENCIA_ABATE", 149, 16, Alignment::Center, nullptr},
                           {"SISBOV", "NUMERO_DIA", 166, 25, Alignment::Right, nullptr}};
  if (parte == kParteNaoImpressas) {
    c.push_back({"Falta", "FALTA", 194, 90, Alignment::Left, nullptr});
  } else {
    c.push_back({"Vezes", "VEZES", 194, 12, Alignment::Right, nullptr});
    c.push_back({"Ramos", "RAMOS", 209, 75, Alignment::Left, nullptr});
  }
  return c;
}

const std::vector<Coluna> kColunasAberturas = {
    {"Data Abate", "DATA_ABATE", 0.8, 18, Alignment::Right, nullptr},
    {"Seq.Abate", "SEQUENCIA_ABATE", 21, 12, Alignment::Center, nullptr},
    {"SISBOV", "NUMERO_DIA", 35, 28, Alignment::Right, nullptr},
    {"Registro Abate", "ID_REGISTRO_ABATE", 66, 22, Alignment::Right, nullptr},
    {"Banda", "BANDA", 92, 12, Alignment::Center, nullptr},
    {"Aberturas", "ABERTURAS", 108, 26, Alignment::Right, &kContagem},
    {"Pesagens", "PESAGENS", 138, 26, Alignment::Right, &kContagem},
    {"Impressas (ramos 1 e 2)", "IMPRESSAS", 166, 34, Alignment::Right, &kContagem},
    {"Situação", "SITUACAO", 204, 80, Alignment::Left, nullptr},
};

// The order is not a column here either: the boxes are grouped by it and the key header names it.
const std::vector<Coluna> kColunasCaixas = {
    {"Caixa", "NUMERO_CAIXA", 0.8, 20, Alignment::Right, nullptr},
    {"Câmara", "DESCRICAO_CAMARA", 26, 50, Alignment::Left, nullptr},
    {"Pallet", "ID_PALLET", 80, 16, Alignment::Right, nullptr},
    {"Endereço", "DESCRICAO_END_ALMOXARIFADO", 100, 60, Alignment::Left, nullptr},
    {"Falta", "FALTA", 164, 120, Alignment::Left, nullptr},
};

struct Parte {
  int parte;
  const char* titulo;
  const char* explicacao;
  std::vector<Coluna> colunas;
};

// The sequence here does not set the order of the pages; that comes from the rows
// PreencheConferencia adds. Each field named in the columns must also be in CamposConferencia, or
// the pipeline has no such value to print.
std::vector<Parte> Partes() {
  return {
      {kParteBalanco, "Balanço por ordem de produção e produto",
       "Em escopo = impressas uma vez + impressas mais de uma vez + não impressas. As linhas do relatório contam cada "
       "pesagem tantas vezes quantas o relatório a imprime.",
       ColunasBalanco()},
      {kParteNaoImpressas, "Pesagens não impressas",
       "Pesagens das ordens filtradas que o relatório deixa de fora, pelo primeiro motivo que se aplica.",
       ColunasPesagem(kParteNaoImpressas)},
      {kParteMaisDeUmaVez, "Pesagens impressas mais de uma vez",
       "Ramos: 1 documentos do animal (DIA, GTA, nota fiscal do produtor); 2 ordem de compra sem recepção documentada; "
       "3 item recebido rastreado.",
       ColunasPesagem(kParteMaisDeUmaVez)},
      {kParteAberturas, "Animais com mais de uma abertura de câmara para a mesma banda",
       "O relatório falha (mais de uma linha para o pH) quando imprime pelo ramo 1 ou 2 uma pesagem de uma destas "
       "bandas.",
       kColunasAberturas},
      {kParteCaixasFora, "Caixas fora da seção de caixas",
       "Caixas das ordens do balanço que a seção de caixas do relatório não lista.", kColunasCaixas},
  };
}

// The literals hold accented letters, so they are decoded as UTF-8 and not as Latin-1, which is
// enough for the field names.
QString Texto(const char* s) { return QString::fromUtf8(s); }

// The part's title, what it means and its column captions, at the top of
// each of its pages.
void CabecalhoDaParte(Band& b, const Parte& p) {
  const FontSpec b11 = arial(11, true), r8 = arial(8, false), b8 = arial(8, true);
  // The part number in the prefix keeps component names apart, since several parts show the same
  // field, such as FALTA, in the same band.
  const QString prefixo = QStringLiteral("ppP%1").arg(p.parte);
  DaParte(b.addLabel(prefixo + "Titulo", Texto(p.titulo), {1.5, 1.3, 270, 5}, b11), p.parte);
  DaParte(b.addLabel(prefixo + "Explicacao", Texto(p.explicacao), {1.5, 7.2, 282, 3.6}, r8), p.parte);
  if (p.parte == kParteBalanco)
    for (int k = 0; k < 5; ++k)
      DaParte(b.addLabel(QStringLiteral("ppP1Par%1").arg(k + 1), Texto(kTitulosPares[k]), {kPares[k], 11.4, 37, 3.44},
                         b8, Alignment::Center),
              p.parte);
  for (const Coluna& c : p.colunas)
    DaParte(b.addLabel(prefixo + "Titulo_" + c.campo, Texto(c.titulo), {c.esquerda, 15.2, c.largura, 3.44}, b8,
                       c.alinhamento),
            p.parte);
}

void Detalhe(Band& d, const Parte& p) {
  const FontSpec r8 = arial(8, false);
  for (const Coluna& c : p.colunas) {
    DataText& t = DaParte(d.addDataText(QStringLiteral("ppP%1_%2").arg(p.parte).arg(QLatin1String(c.campo)),
                                        QLatin1String(c.campo), {c.esquerda, 0.265, c.largura, 3.175}, r8,
                                        c.alinhamento),
                          p.parte);
    // Without a format the text keeps its default display, as for codes, dates and descriptions.
    if (c.formato) t.setDisplayFormat(*c.formato);
  }
}

// The totals of a part or of a group within it: the balance's ten sums, or
// the number of lines (and the weight, for weighings).
void Totais(Band& b, const Parte& p, Group& zera, const QString& rotulo, const QString& nome) {
  // Called twice for a part with keys: with the part's group for the grand total and with the
  // key's group for the subtotal. nome keeps the component names of the two apart.
  const FontSpec b9 = arial(9, true);
  const QString prefixo = QStringLiteral("ppP%1%2").arg(p.parte).arg(nome);
  const auto soma = [&](const char* campo, double esquerda, double largura, const QString& formato) {
    SumField& s = DaParte(b.addSum(prefixo + "_" + campo, QLatin1String(campo), {esquerda, 1.6, largura, 3.7}, b9),
                          p.parte);
    s.setDisplayFormat(formato);
    // The sum starts again with this group, which is what makes the same field a subtotal in one
    // footer and a grand total in the other.
    s.setResetGroup(&zera);
  };
  const auto texto = [&](const QString& nomeTexto, const QString& t, double esquerda, double largura,
                         Alignment a = Alignment::Left) {
    DaParte(b.addLabel(prefixo + nomeTexto, t, {esquerda, 1.6, largura, 3.7}, b9, a), p.parte);
  };
  DaParte(b.addLine(prefixo + "Linha", {0.8, 0.5, 283, 1.058}), p.parte);
  switch (p.parte) {
    case kParteBalanco:
      texto("Rotulo", rotulo, 17, 60, Alignment::Right);
      for (int k = 0; k < 5; ++k) {
        soma(kCamposPares[k][0], kPares[k], 14, kContagem);
        soma(kCamposPares[k][1], kPares[k] + 15, 22, kPeso);
      }
      break;
    case kParteNaoImpressas:
    case kParteMaisDeUmaVez:
      texto("Rotulo", rotulo, 16, 47, Alignment::Right);
      // Each row holds 1 in QUANTIDADE, so its sum is the number of lines. The balance does not
      // use it, because one of its lines stands for many weighings.
      soma("QUANTIDADE", 64, 15, kContagem);
      texto("Pesagens", QStringLiteral("pesagens"), 81, 30);
      soma("PESO", 112, 16, kPeso);
      texto("Kg", QStringLiteral("Kg"), 129, 6);
      break;
    case kParteAberturas:
      texto("Rotulo", rotulo, 0.8, 62, Alignment::Right);
      soma("QUANTIDADE", 66, 22, kContagem);
      texto("Bandas", QStringLiteral("bandas"), 92, 20);
      break;
    case kParteCaixasFora:
      texto("Rotulo", rotulo, 0.8, 62, Alignment::Right);
      soma("QUANTIDADE", 66, 14, kContagem);
      texto("Caixas", QStringLiteral("caixas"), 82, 20);
      break;
  }
}

// Takes a double so that counts and weights go through the same formatting as the columns of the
// report.
QString Numero(double v, const QString& formato) { return formatValue(Value(v), formato); }

}  // namespace

// The order of the first five names is fixed, because PreencheConferencia writes them by position
// 0 to 4. The others are found by name and may be moved, but a field that a row sets must be
// listed here. Parts share fields: FALTA serves both the weighings and the boxes.
QStringList CamposConferencia() {
  QStringList campos = {"USUARIO", "PARTE", "CHAVE", "TITULO_CHAVE", "QUANTIDADE"};
  campos << "CODIGO_PRODUTO" << "DESCRICAO_PRODUTO";
  for (const auto& par : kCamposPares) campos << par[0] << par[1];
  campos << "ORDEM_PRODUCAO" << "NUMERO_CAIXA" << "ETIQUETA" << "PESO" << "DATA_ABATE" << "SEQUENCIA_ABATE"
         << "NUMERO_DIA" << "FALTA" << "VEZES" << "RAMOS";
  campos << "ID_REGISTRO_ABATE" << "BANDA" << "ABERTURAS" << "PESAGENS" << "IMPRESSAS" << "SITUACAO";
  campos << "DESCRICAO_CAMARA" << "ID_PALLET" << "DESCRICAO_END_ALMOXARIFADO";
  return campos;
}

void DefineRelatorioConferencia(Report& r, Pipeline& linhas) {
  linhas.setName(QStringLiteral("ppBDEPipelineConferencia"));
  DefineRelatorioPaisagem(r, linhas, QStringLiteral("ppRelatorioConferencia"),
                          QStringLiteral("Conferência de Rastreabilidade"), QStringLiteral("ConferenciaRastreabilidade"));

  const std::vector<Parte> partes = Partes();
  const FontSpec b9 = arial(9, true);

  // The outer group. It must be added before the key group, so that the keys are nested within a
  // part.
  Group& gParte = r.addGroup("ppGroupParte", "PARTE");
  gParte.setKeepTogether(false);
  // Repeats the title and the column captions when a part runs over to another page.
  gParte.setReprintHeader(true);
  gParte.setNewPage(true);
  gParte.setOutline(true);
  // Captures the parts by value: the function is called while the report runs, when the local
  // vector is gone. A part not in the list, such as kParteVazia, gets an empty text.
  gParte.outlineText = [partes](Pipeline& p) {
    const int parte = static_cast<int>(p.value(QStringLiteral("PARTE")).toInt());
    for (const Parte& x : partes)
      if (x.parte == parte) return Texto(x.titulo);
    return QString();
  };
  Band& hParte = gParte.header();
  hParte.setName("ppGroupHeaderParte");
  // The lowest components are the column captions, which end at 18.64 (15.2 + 3.44).
  hParte.setHeightMm(19.5);
  hParte.beforePrint = MostraParte;
  Band& fParte = gParte.footer();
  fParte.setName("ppGroupFooterParte");
  fParte.setHeightMm(7);
  // The total line fits in 7, but under the balance the four summary labels reach down to 25.5 (8
  // + 4.5 * 3 + 4), so the height has to follow the visible components.
  fParte.setHeightMode(HeightMode::Dynamic);
  fParte.beforePrint = MostraParte;

  // CHAVE begins with the part number, so the group also breaks between two parts that end and
  // begin with the same order.
  Group& gChave = r.addGroup("ppGroupChave", "CHAVE");
  gChave.setKeepTogether(false);
  gChave.setReprintHeader(true);
  gChave.setNewPage(false);
  gChave.setOutline(true);
  gChave.outlineText = [](Pipeline& p) { return p.value(QStringLiteral("TITULO_CHAVE")).toText(); };
  Band& hChave = gChave.header();
  hChave.setName("ppGroupHeaderChave");
  hChave.setHeightMm(6);
  hChave.beforePrint = MostraParte;
  Band& fChave = gChave.footer();
  fChave.setName("ppGroupFooterChave");
  fChave.setHeightMm(6.5);
  fChave.beforePrint = MostraParte;

  Band& d = r.addBand(BandKind::Detail, "ppDetailBand1", 4.763);
  d.beforePrint = MostraParte;
  // Shown for the single row that stands for an empty result; no other component of the detail
  // band has this tag.
  DaParte(d.addLabel("ppLabelNada", "Nenhuma pesagem encontrada para os filtros informados.", {4.763, 0.5, 200, 4}, b9),
          kParteVazia);

  // Puts all parts into the same bands at overlapping positions; the tags given by DaParte decide
  // which one is seen.
  for (const Parte& p : partes) {
    CabecalhoDaParte(hParte, p);
    Detalhe(d, p);
    Totais(fParte, p, gParte, QStringLiteral("Total Geral:"), QStringLiteral("Geral"));
    // The rows of kParteAberturas have no key or title, so a key header would be blank and a
    // subtotal would repeat the grand total.
    if (p.parte != kParteAberturas) {
      RectShape& faixa = DaParte(hChave.addShape(QStringLiteral("ppP%1Faixa").arg(p.parte), {0, 0.4, 284.163, 5}),
                                 p.parte);
      faixa.setFilled(true);
      faixa.setFillColor(qRgb(235, 235, 235));
      faixa.setOutlineColor(qRgb(235, 235, 235));
      DaParte(hChave.addDataText(QStringLiteral("ppP%1Chave").arg(p.parte), "TITULO_CHAVE", {1.5, 1, 270, 4.2}, b9),
              p.parte);
      Totais(fChave, p, gChave,
             p.parte == kParteNaoImpressas ? QStringLiteral("Total do motivo:") : QStringLiteral("Total Ordem:"),
             QStringLiteral("Chave"));
    }
  }
  // Under the grand total of the balance, what each list holds.
  for (int i = 0; i < 4; ++i)
    DaParte(fParte.addLabel(QStringLiteral("ppLabelIndice%1").arg(i + 1), QString(), {4.763, 8 + 4.5 * i, 275, 4}, b9),
            kParteBalanco);
  RodapeDePagina(r);
}

// Replaces the rows already in the pipeline. The rows are added part by part and, within a part,
// in the order of the tally; the groups break whenever PARTE or CHAVE changes, so rows of one
// group must stay together.
void PreencheConferencia(const TApuracaoConferencia& a, const QString& usuario, MemoryPipeline& linhas) {
  linhas.clear();
  const QStringList campos = CamposConferencia();
  const auto linha = [&](int parte, const QString& chave, const Value& titulo,
                         std::initializer_list<std::pair<const char*, Value>> valores) {
    // One value per field, in the order of CamposConferencia; fields that the part does not set
    // stay as default values.
    std::vector<Value> l(campos.size());
    l[0] = usuario;
    l[1] = parte;
    // For part 2 and order 15 the key is "2|15".
    l[2] = QString::number(parte) + QLatin1Char('|') + chave;
    l[3] = titulo;
    l[4] = 1;
    // The name must be in CamposConferencia, because the position found is used directly as the
    // index.
    for (const auto& [campo, valor] : valores) l[campos.indexOf(QLatin1String(campo))] = valor;
    linhas.addRow(std::move(l));
  };
  const auto ordem = [](const Value& o) { return QStringLiteral("Ordem Produção: ") + o.toText(); };

  // An empty balance means there were no weighings, so the lists are empty too, and the boxes as
  // well, since they are kept by the orders of the balance. One row is still added, so that the
  // detail band prints its message.
  if (a.balanco.empty()) {
    linha(kParteVazia, QString(), Value(), {});
    return;
  }
  for (const TBalancoConferencia& b : a.balanco) {
    const QString titulo = ordem(b.ordem) + QStringLiteral("   Linha Produção: ") + b.descricaoLinha.toText();
    // The key is the order alone, so all products of an order share one header and one subtotal.
    linha(kParteBalanco, b.ordem.toText(), titulo,
          {{"CODIGO_PRODUTO", b.codigoProduto},
           {"DESCRICAO_PRODUTO", b.descricaoProduto},
           {"ESCOPO_PESAGENS", b.escopo.pesagens},
           {"ESCOPO_PESO", b.escopo.peso},
           {"UMA_PESAGENS", b.umaVez.pesagens},
           {"UMA_PESO", b.umaVez.peso},
           {"MAIS_PESAGENS", b.maisDeUmaVez.pesagens},
           {"MAIS_PESO", b.maisDeUmaVez.peso},
           {"NAO_PESAGENS", b.naoImpressas.pesagens},
           {"NAO_PESO", b.naoImpressas.peso},
           {"RELATORIO_LINHAS", b.relatorio.pesagens},
           {"RELATORIO_PESO", b.relatorio.peso}});
  }
  // Fills the fields of both weighing lists; the columns of each part decide whether FALTA or
  // VEZES and RAMOS are printed.
  const auto pesagem = [&](int parte, const TPesagemConferida& p, const QString& chave, const QString& titulo) {
    linha(parte, chave, titulo,
          {{"ORDEM_PRODUCAO", p.ordem},
           {"CODIGO_PRODUTO", p.codigoProduto},
           {"DESCRICAO_PRODUTO", p.descricaoProduto},
           {"NUMERO_CAIXA", p.caixa},
           {"ETIQUETA", p.etiqueta},
           {"PESO", p.peso},
           {"DATA_ABATE", p.dataAbate},
           {"SEQUENCIA_ABATE", p.sequencia},
           {"NUMERO_DIA", p.numeroDia},
           {"FALTA", p.falta},
           {"VEZES", p.vezes},
           {"RAMOS", p.ramos}});
  };
  // Grouped by reason code, with its text as the title. ApuraConferencia sorts this list by
  // codMotivo, which keeps each reason in one group.
  for (const TPesagemConferida& p : a.naoImpressas) pesagem(kParteNaoImpressas, p, QString::number(p.codMotivo), p.motivo);
  for (const TPesagemConferida& p : a.maisDeUmaVez) pesagem(kParteMaisDeUmaVez, p, p.ordem.toText(), ordem(p.ordem));
  // With an empty key all halves fall into one group, whose header and footer have no components
  // for this part.
  for (const TAberturaRepetida& x : a.aberturas)
    linha(kParteAberturas, QString(), Value(),
          {{"DATA_ABATE", x.dataAbate},
           {"SEQUENCIA_ABATE", x.sequencia},
           {"NUMERO_DIA", x.numeroDia},
           {"ID_REGISTRO_ABATE", x.registro},
           {"BANDA", x.banda},
           {"ABERTURAS", x.aberturas},
           {"PESAGENS", x.pesagens},
           {"IMPRESSAS", x.impressas},
           {"SITUACAO", x.impressas > 0 ? QStringLiteral("o relatório falha com estes filtros")
                                        : QStringLiteral("sem efeito no relatório com estes filtros")}});
  for (const TCaixaFora& c : a.caixas)
    linha(kParteCaixasFora, c.ordem.toText(), ordem(c.ordem),
          {{"NUMERO_CAIXA", c.caixa},
           {"DESCRICAO_CAMARA", c.camara},
           {"ID_PALLET", c.pallet},
           {"DESCRICAO_END_ALMOXARIFADO", c.endereco},
           {"FALTA", c.falta}});
}

// Call it after DefineRelatorioConferencia, which creates the labels that are looked up here by
// name.
void LegendasConferencia(Report& r, const QStringList& filtros, const TApuracaoConferencia& a) {
  MostraFiltros(r, filtros);
  // Each weighing counts its weight once, however often it is printed: 10 Kg printed three times
  // adds 10 here, but 30 to the report's weight in the balance.
  double pesoMais = 0;
  for (const TPesagemConferida& p : a.maisDeUmaVez) pesoMais += p.peso;
  // Halves with at least one weighing printed by branch 1 or 2, the same test that chooses the
  // SITUACAO text of the rows.
  int falham = 0;
  for (const TAberturaRepetida& x : a.aberturas)
    if (x.impressas > 0) ++falham;
  // The number of captions must match the four labels that DefineRelatorioConferencia adds under
  // the grand total of the balance.
  const QStringList indice = {
      QStringLiteral("Pesagens não impressas: %1 (%2 Kg)")
          .arg(Numero(a.naoImpressas.size(), kContagem), Numero(a.total.naoImpressas.peso, kPeso)),
      QStringLiteral("Pesagens impressas mais de uma vez: %1 (%2 Kg)")
          .arg(Numero(a.maisDeUmaVez.size(), kContagem), Numero(pesoMais, kPeso)),
      QStringLiteral("Bandas com mais de uma abertura de câmara: %1 (%2 fazem o relatório falhar com estes filtros)")
          .arg(Numero(a.aberturas.size(), kContagem), Numero(falham, kContagem)),
      QStringLiteral("Caixas fora da seção de caixas: %1").arg(Numero(a.caixas.size(), kContagem)),
  };
  // Label names count from 1, so caption 0 goes to ppLabelIndice1.
  for (int i = 0; i < indice.size(); ++i) r.find<Label>(QStringLiteral("ppLabelIndice%1").arg(i + 1))->setCaption(indice[i]);
}

}  // namespace reports
