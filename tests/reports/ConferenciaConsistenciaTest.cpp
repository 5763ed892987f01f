// The traceability check against the report on generated demo databases of
// three seeds: for every production order (and every line with all its
// orders), every weighing of the order is in scope, in scope = printed once
// + printed more than once + not printed, and the rows the check says the
// report prints are, per order and product, in number and weight, the rows
// the report loads for the same filters.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "data_access/Field.h"
#include "data_access/Query.h"
#include "host/DemoData.h"
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"
#include "session/U_Global_Library.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/EnvironmentScope.h"

namespace {

const char* const kUser = "KALMO";
const char* const kPassword = "conferencia-pw";
const char* const kRolePassword = "CONFERENCIAROLE";

// "order|product" -> "rows|weight"
using Linhas = std::map<std::string, std::string>;

std::string chave(const platform::Value& ordem, const platform::Value& produto) {
  return (ordem.toText() + '|' + produto.toText()).toStdString();
}

std::string soma(const TContagem& c) {
  return (QString::number(c.pesagens) + '|' + QString::number(c.peso, 'f', 3)).toStdString();
}

class ConferenciaConsistencia : public ::testing::TestWithParam<int> {
 protected:
  ConferenciaConsistencia() : env_({{"RASTREIO_ROLE_PASSWORD", kRolePassword}}) {
    host::DemoOptions options;
    options.weighings = 3000;
    options.seed = static_cast<std::uint64_t>(GetParam());
    options.server.user = kUser;
    options.server.password = kPassword;
    options.server.rolePassword = kRolePassword;
    options.server.hashIterations = 10;
    const QString path = dir_.filePath("demo.db");
    host::generateDemoDatabase(path, options);
    reports_test::conectaSessao(library_, path, kUser, kPassword);
  }
  ~ConferenciaConsistencia() override { Global_Library = nullptr; }

  // Each production order with its line and number of weighings.
  std::vector<std::tuple<double, double, int>> ordens() {
    std::vector<std::tuple<double, double, int>> out;
    data::withTemporaryQuery(library_.DBXConnection, [&](data::Query& q) {
      q.setSqlText(
          "select t.id_tabela_pcp, t.id_linha_producao,"
          " (select count(*) from kalmo_pcp.ordem_producao op, kalmo_pec.pesagem_desossa pd"
          "   where op.id_tabela_pcp = t.id_tabela_pcp and pd.id_ordem_producao = op.id_ordem_producao)"
          " from kalmo_pcp.tabela_pcp t order by 1");
      for (q.open(); !q.eof(); q.next())
        out.emplace_back(q.field(0).asFloat(), q.field(1).asFloat(), static_cast<int>(q.field(2).asInteger()));
    });
    return out;
  }

  // The report's rows by order and product, as it loads them.
  Linhas relatorio(const TFiltrosRastreabilidade& f) {
    TRelatorioRastreabilidadeDesossa r;
    AplicaFiltros(r.Dados.Q_Relatorio, f);
    data::ClientDataSet& cds = r.Dados.cds_Relatorio;
    cds.open();
    std::map<std::string, TContagem> somas;
    for (cds.first(); !cds.eof(); cds.next())
      somas[chave(cds.fieldByName("ORDEM_PRODUCAO").value(), cds.fieldByName("CODIGO_PRODUTO").value())].soma(
          cds.fieldByName("PESO").asFloat());
    Linhas out;
    for (const auto& [k, c] : somas) out[k] = soma(c);
    return out;
  }

  // What the check says the report prints, with the balance's own sums.
  Linhas conferencia(const TFiltrosRastreabilidade& f, TBalancoConferencia* total) {
    TRelatorioConferenciaRastreabilidade c;
    c.Carrega(f);
    Linhas out;
    for (const TBalancoConferencia& b : c.Apuracao().balanco) {
      EXPECT_EQ(b.escopo.pesagens, b.umaVez.pesagens + b.maisDeUmaVez.pesagens + b.naoImpressas.pesagens);
      EXPECT_NEAR(b.escopo.peso, b.umaVez.peso + b.maisDeUmaVez.peso + b.naoImpressas.peso, 1e-6);
      if (b.relatorio.pesagens > 0) out[chave(b.ordem, b.codigoProduto)] = soma(b.relatorio);
    }
    *total = c.Apuracao().total;
    return out;
  }

  testing_support::EnvironmentScope env_;
  QTemporaryDir dir_;
  TGlobal_Library library_;
};

TEST_P(ConferenciaConsistencia, AccountsForEveryWeighingAndPrintsWhatTheReportLoads) {
  const auto lista = ordens();
  ASSERT_FALSE(lista.empty());
  std::map<double, int> pesagensDaLinha;
  int impressas = 0, naoImpressas = 0;
  for (const auto& [ordem, linha, pesagens] : lista) {
    SCOPED_TRACE(ordem);
    TFiltrosRastreabilidade f;
    f.Linha = linha;
    f.Ordem = ordem;
    TBalancoConferencia total;
    EXPECT_EQ(conferencia(f, &total), relatorio(f));
    EXPECT_EQ(total.escopo.pesagens, pesagens);
    EXPECT_EQ(total.escopo.pesagens, total.umaVez.pesagens + total.maisDeUmaVez.pesagens + total.naoImpressas.pesagens);
    pesagensDaLinha[linha] += pesagens;
    impressas += total.relatorio.pesagens;
    naoImpressas += total.naoImpressas.pesagens;
  }
  // The demo data has both.
  EXPECT_GT(impressas, 0);
  EXPECT_GT(naoImpressas, 0);
  // Every order of a line at once, within a production period.
  for (const auto& [linha, pesagens] : pesagensDaLinha) {
    SCOPED_TRACE(linha);
    TFiltrosRastreabilidade f;
    f.Linha = linha;
    TBalancoConferencia total;
    EXPECT_EQ(conferencia(f, &total), relatorio(f));
    EXPECT_EQ(total.escopo.pesagens, pesagens);
    f.ckDataProducao = true;
    f.DataProdInicial = platform::DateTime::fromDate(QDate(2024, 2, 1));
    f.DataProdFinal = platform::DateTime::fromDate(QDate(2024, 4, 30));
    EXPECT_EQ(conferencia(f, &total), relatorio(f));
  }
}

INSTANTIATE_TEST_SUITE_P(Sementes, ConferenciaConsistencia, ::testing::Values(1, 7, 23));

}  // namespace
