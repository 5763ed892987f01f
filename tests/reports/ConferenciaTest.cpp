// The traceability check on its fixture (tests/reports/ConferenciaFixture.h)
// through the session connection: each weighing lands in the right list
// with the right reason, the balance adds up, the printed rows are those
// the report loads, the filters narrow the scope as the report's do, and
// the check names what makes the report fail and the boxes its box section
// leaves out.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "data_access/Driver.h"
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"
#include "session/U_Global_Library.h"
#include "tests/embedded_db/SuiteFixture.h"
#include "tests/reports/ConferenciaFixture.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/EnvironmentScope.h"

using conferencia_test::etiqueta;

namespace {

platform::DateTime dia(int y, int m, int d) { return platform::DateTime::fromDate(QDate(y, m, d)); }

TFiltrosRastreabilidade Todas() { return {}; }

TFiltrosRastreabilidade Ordem(double ordem) {
  TFiltrosRastreabilidade f;
  f.Linha = 10;
  f.Ordem = ordem;
  return f;
}

class Conferencia : public ::testing::Test {
 protected:
  Conferencia() : env_({{"RASTREIO_ROLE_PASSWORD", testing_edb::kRolePassword}}) {
    const QString path = dir_.filePath("conferencia.db");
    conferencia_test::gravaBancoConferencia(path);
    reports_test::conectaSessao(library_, path, testing_edb::kUser, testing_edb::kPassword);
    conferencia_ = std::make_unique<TRelatorioConferenciaRastreabilidade>();
  }
  ~Conferencia() override {
    conferencia_.reset();
    Global_Library = nullptr;
  }

  const TApuracaoConferencia& apura(const TFiltrosRastreabilidade& f) {
    conferencia_->Carrega(f);
    return conferencia_->Apuracao();
  }

  // The report's rows for the filters: count and weight.
  TContagem relatorio(const TFiltrosRastreabilidade& f) {
    TRelatorioRastreabilidadeDesossa r;
    AplicaFiltros(r.Dados.Q_Relatorio, f);
    r.Dados.cds_Relatorio.open();
    TContagem c;
    for (r.Dados.cds_Relatorio.first(); !r.Dados.cds_Relatorio.eof(); r.Dados.cds_Relatorio.next())
      c.soma(r.Dados.cds_Relatorio.fieldByName("PESO").asFloat());
    return c;
  }

  testing_support::EnvironmentScope env_;
  QTemporaryDir dir_;
  TGlobal_Library library_;
  std::unique_ptr<TRelatorioConferenciaRastreabilidade> conferencia_;
};

// Every weighing of the fixture: how many times the report prints it and,
// when not at all, why.
struct Esperado {
  int numero;
  int vezes;
  int codMotivo;
  const char* motivo;
  const char* falta;
};
const Esperado kEsperados[] = {
    {1, 1, 0, "", ""},
    {2, 2, 0, "", ""},
    {3, 1, 0, "", ""},
    {4, 1, 0, "", ""},
    {5, 0, 7, "Sem registro de abate e sem recepção rastreada", ""},
    {6, 0, 8, "Sem data de abate", "item recebido rastreado"},
    {7, 0, 8, "Sem data de abate", "registro de abate"},
    {8, 0, 9, "Registro de abate não encontrado", "registro 999"},
    {9, 0, 6, "Caixa sem número", ""},
    {10, 0, 5, "Sem caixa", ""},
    {11, 0, 4, "Sem produto", ""},
    {12, 0, 3, "Empresa não cadastrada", ""},
    {13, 0, 2, "Sem linha de produção", "linha 99 não cadastrada"},
    {14, 0, 1, "Ordem de produção sem data", ""},
    {15, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada", "documentos do animal: DIA"},
    {16, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada", "documentos do animal: GTA"},
    {17, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada",
     "documentos do animal: nota fiscal do produtor"},
    {18, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada",
     "documentos do animal: produtor"},
    {19, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada",
     "documentos do animal: propriedade"},
    {20, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada",
     "documentos do animal: CEP da propriedade"},
    {21, 0, 10, "Documentos do animal incompletos; ordem de compra com recepção documentada",
     "documentos do animal: cidade do CEP"},
    {22, 0, 11, "Documentos do animal incompletos; lote de abate sem ordem de compra completa",
     "documentos do animal: DIA; ordem de compra: lote de abate"},
    {23, 0, 11, "Documentos do animal incompletos; lote de abate sem ordem de compra completa",
     "documentos do animal: DIA; ordem de compra: ordem de compra"},
    {24, 0, 11, "Documentos do animal incompletos; lote de abate sem ordem de compra completa",
     "documentos do animal: DIA; ordem de compra: proprietário"},
    {25, 0, 11, "Documentos do animal incompletos; lote de abate sem ordem de compra completa",
     "documentos do animal: DIA; ordem de compra: propriedade"},
    {26, 1, 0, "", ""},
    {27, 1, 0, "", ""},
};

QString EtiquetaDe(int numero) { return etiqueta(numero, numero == 3 || numero == 27 ? 'B' : 'A'); }

TEST_F(Conferencia, EveryWeighingLandsInItsListWithItsReason) {
  const TApuracaoConferencia& a = apura(Todas());
  std::map<QString, const TPesagemConferida*> naoImpressas, maisDeUmaVez;
  for (const TPesagemConferida& p : a.naoImpressas) naoImpressas[p.etiqueta.toText()] = &p;
  for (const TPesagemConferida& p : a.maisDeUmaVez) maisDeUmaVez[p.etiqueta.toText()] = &p;
  for (const Esperado& e : kEsperados) {
    SCOPED_TRACE(e.numero);
    const QString id = EtiquetaDe(e.numero);
    EXPECT_EQ(naoImpressas.count(id), e.vezes == 0 ? 1u : 0u);
    EXPECT_EQ(maisDeUmaVez.count(id), e.vezes > 1 ? 1u : 0u);
    if (e.vezes == 0) {
      const TPesagemConferida& p = *naoImpressas[id];
      EXPECT_EQ(p.codMotivo, e.codMotivo);
      EXPECT_EQ(p.motivo.toStdString(), e.motivo);
      EXPECT_EQ(p.falta.toStdString(), e.falta);
    }
    if (e.vezes > 1) {
      EXPECT_EQ(maisDeUmaVez[id]->vezes, e.vezes);
      EXPECT_EQ(maisDeUmaVez[id]->ramos, "1, 2");
    }
  }
  EXPECT_EQ(a.total.escopo.pesagens, int(std::size(kEsperados)));
  // The list of weighings not printed comes by reason.
  for (std::size_t i = 1; i < a.naoImpressas.size(); ++i)
    EXPECT_LE(a.naoImpressas[i - 1].codMotivo, a.naoImpressas[i].codMotivo);
  // Each line shows the animal where it is known.
  const TPesagemConferida& documentos = *naoImpressas[EtiquetaDe(16)];
  EXPECT_EQ(documentos.numeroDia.toText(), "105005");
  EXPECT_EQ(documentos.sequencia.toInt(), 5);
  EXPECT_EQ(documentos.dataAbate.toDateTime(), dia(2024, 3, 4));
  EXPECT_EQ(documentos.caixa.toInt(), 7001);
  EXPECT_EQ(documentos.codigoProduto.toInt(), 501);
  EXPECT_DOUBLE_EQ(documentos.peso, 3.1);
  EXPECT_TRUE(naoImpressas[EtiquetaDe(5)]->dataAbate.isNull());
}

TEST_F(Conferencia, TheBalanceAddsUpPerOrderAndProductAndInAll) {
  const TApuracaoConferencia& a = apura(Todas());
  TBalancoConferencia soma;
  const auto confere = [](const TBalancoConferencia& b) {
    EXPECT_EQ(b.escopo.pesagens, b.umaVez.pesagens + b.maisDeUmaVez.pesagens + b.naoImpressas.pesagens);
    EXPECT_NEAR(b.escopo.peso, b.umaVez.peso + b.maisDeUmaVez.peso + b.naoImpressas.peso, 1e-9);
  };
  for (const TBalancoConferencia& b : a.balanco) {
    SCOPED_TRACE(b.ordem.toText().toStdString() + " " + b.codigoProduto.toText().toStdString());
    confere(b);
    soma.escopo.pesagens += b.escopo.pesagens;
    soma.escopo.peso += b.escopo.peso;
    soma.relatorio.pesagens += b.relatorio.pesagens;
  }
  confere(a.total);
  EXPECT_EQ(soma.escopo.pesagens, a.total.escopo.pesagens);
  EXPECT_NEAR(soma.escopo.peso, a.total.escopo.peso, 1e-9);
  EXPECT_EQ(soma.relatorio.pesagens, a.total.relatorio.pesagens);

  // Order 100, product 501: weighings 1, 2, 7 to 10 and 15 to 25; 1 once,
  // 2 twice, the rest not at all.
  const auto linha = std::find_if(a.balanco.begin(), a.balanco.end(), [](const TBalancoConferencia& b) {
    return b.ordem.toInt() == 100 && b.codigoProduto.toInt() == 501;
  });
  ASSERT_NE(linha, a.balanco.end());
  EXPECT_EQ(linha->escopo.pesagens, 17);
  EXPECT_EQ(linha->umaVez.pesagens, 1);
  EXPECT_EQ(linha->maisDeUmaVez.pesagens, 1);
  EXPECT_EQ(linha->naoImpressas.pesagens, 15);
  EXPECT_EQ(linha->relatorio.pesagens, 3);
  EXPECT_NEAR(linha->relatorio.peso, 10.0 + 2 * 11.0, 1e-9);
  // The weighing without a product has a line of its own, after the others.
  EXPECT_TRUE(std::any_of(a.balanco.begin(), a.balanco.end(), [](const TBalancoConferencia& b) {
    return b.ordem.toInt() == 100 && b.codigoProduto.isNull() && b.naoImpressas.pesagens == 1;
  }));
}

TEST_F(Conferencia, PrintsWhatTheReportLoadsAndNamesWhatMakesItFail) {
  for (const TFiltrosRastreabilidade& f : {Ordem(100), Ordem(101), Ordem(103)}) {
    SCOPED_TRACE(f.Ordem);
    const TContagem esperado = relatorio(f);
    const TApuracaoConferencia& a = apura(f);
    EXPECT_EQ(a.total.relatorio.pesagens, esperado.pesagens);
    EXPECT_NEAR(a.total.relatorio.peso, esperado.peso, 1e-9);
  }
  EXPECT_EQ(relatorio(Ordem(100)).pesagens, 5);

  // Animal 16 has two chamber-opening rows for half A: the report of order
  // 104 fails; the check prints and names the half.
  EXPECT_THROW(relatorio(Ordem(104)), data::DatabaseError);
  const TApuracaoConferencia& a = apura(Ordem(104));
  EXPECT_EQ(a.total.relatorio.pesagens, 2);
  ASSERT_EQ(a.aberturas.size(), 1u);
  EXPECT_EQ(a.aberturas[0].registro.toInt(), 16);
  EXPECT_EQ(a.aberturas[0].banda, "A");
  EXPECT_EQ(a.aberturas[0].numeroDia.toText(), "105016");
  EXPECT_EQ(a.aberturas[0].aberturas, 2);
  EXPECT_EQ(a.aberturas[0].pesagens, 1);
  EXPECT_EQ(a.aberturas[0].impressas, 1);
}

TEST_F(Conferencia, FiltersNarrowTheScopeAsTheReportsDo) {
  const auto escopo = [&](const TFiltrosRastreabilidade& f) { return apura(f).total.escopo.pesagens; };
  // Line 10: all but the weighing of the table whose line is not registered.
  TFiltrosRastreabilidade linha = Ordem(0);
  EXPECT_EQ(escopo(linha), 26);
  // The period keeps the orders of line 10 dated within it: 100 and 103 on
  // the 5th, not 101 (no date) nor 104 (the 6th).
  TFiltrosRastreabilidade periodo = Ordem(0);
  periodo.ckDataProducao = true;
  periodo.DataProdInicial = periodo.DataProdFinal = dia(2024, 3, 5);
  EXPECT_EQ(escopo(periodo), 23);
  // Box 7001 of order 100.
  TFiltrosRastreabilidade caixa = Ordem(100);
  caixa.ckNumeroCaixa = true;
  caixa.NumeroCaixa = 7001;
  EXPECT_EQ(escopo(caixa), 17);
  EXPECT_EQ(apura(caixa).total.relatorio.pesagens, relatorio(caixa).pesagens);
  // The slaughter date: the animals of 04/03/2024 and the received item of
  // 28/02/2024 apart.
  TFiltrosRastreabilidade abate = Ordem(100);
  abate.ckDataAbate = true;
  abate.DataAbate = dia(2024, 2, 28);
  EXPECT_EQ(escopo(abate), 1);
  EXPECT_EQ(apura(abate).total.relatorio.pesagens, relatorio(abate).pesagens);

  // The window's checks, with its messages.
  TFiltrosRastreabilidade recusado = Ordem(100);
  recusado.ckDataProducao = true;
  recusado.DataProdInicial = dia(2024, 3, 5);
  try {
    conferencia_->Carrega(recusado);
    ADD_FAILURE() << "refused filter accepted";
  } catch (const EFiltroRecusado& e) {
    EXPECT_EQ(e.message(), QString::fromUtf8("Por favor informe a Data Final de Produção corretamente!"));
  }
}

TEST_F(Conferencia, ListsTheBoxesTheBoxSectionLeavesOut) {
  const TApuracaoConferencia& a = apura(Ordem(100));
  std::vector<std::pair<QString, QString>> caixas;
  for (const TCaixaFora& c : a.caixas) caixas.push_back({c.caixa.toText(), c.falta});
  const std::vector<std::pair<QString, QString>> esperadas = {
      {"7002", QString::fromUtf8("câmara")},
      {"7003", "pallet"},
      {"7006", QString::fromUtf8("endereço do pallet")},
      {"", QString::fromUtf8("número da caixa")},
  };
  EXPECT_EQ(caixas, esperadas);
  // Only the boxes of the orders the balance covers.
  EXPECT_TRUE(apura(Ordem(104)).caixas.empty());
}

TEST_F(Conferencia, WritesThePartsToPdfAndTheListsToCsv) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("conferencia.pdf");
  conferencia_->Exporta(Ordem(100), pdf, TFormatoArquivo::Pdf);
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* t : {"Conferência de Rastreabilidade", "Linha Produção: 10 - Linha Desossa A", "Ordem Produção: 100",
                        "Balanço por ordem de produção e produto", "Pesagens não impressas",
                        "Pesagens impressas mais de uma vez", "Caixas fora da seção de caixas",
                        "Sem registro de abate e sem recepção rastreada", "documentos do animal: cidade do CEP",
                        "Pesagens não impressas: 18", "PES00000000002A"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
  // No chamber-opening rows repeat in order 100: that part is left out.
  EXPECT_FALSE(texto.contains("Animais com mais de uma abertura"));

  const QString csv = dir.filePath("conferencia.csv");
  conferencia_->Exporta(Ordem(100), csv, TFormatoArquivo::Csv);
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // The header and the weighings of the lists: 18 not printed, 1 twice.
  EXPECT_EQ(linhas.size(), 1 + 18 + 1);
  EXPECT_TRUE(linhas.join('\n').contains(QString::fromUtf8("Impressa 2 vezes")));
  EXPECT_FALSE(linhas.join('\n').contains(EtiquetaDe(1)));
}

}  // namespace
