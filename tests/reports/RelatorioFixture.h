#pragma once
// The traceability report over a small in-memory database: the report rows
// and the boxes of each production order are whatever the test puts here,
// served through the data part's real chain (query, provider, client data
// set, pipeline) by a fake driver that records every statement it runs.
#include <QImage>
#include <map>
#include <memory>
#include <vector>

#include "data_access/Connection.h"
#include "platform/FormatSettings.h"
#include "report_engine/PageSink.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"
#include "tests/data_access/FakeDriver.h"

namespace reports_test {

// One weighing of the report (the columns the layout prints and the box
// query reads).
struct Pesagem {
  double produto = 501;
  double peso = 1;
  double ordem = 100;
  QString pecuarista = QStringLiteral("João da Silva");
  platform::Value sequencia = 1.0;  // null for none
};

// The header columns, the same in every row (null = the filter is off).
struct Cabecalho {
  Cabecalho(platform::Value linha_ = QStringLiteral("<Todas>"), platform::Value ordem_ = QStringLiteral("<Todas>"),
            platform::Value periodo_ = {}, platform::Value abate_ = {}, platform::Value caixa_ = {})
      : linha(linha_), ordem(ordem_), periodo(periodo_), abate(abate_), caixa(caixa_) {}
  platform::Value linha, ordem, periodo, abate, caixa;
};

struct RelatorioFixture {
  RelatorioFixture();
  ~RelatorioFixture();

  // Loads the rows into cds_Relatorio, as the window does before it runs the
  // report.
  void abre(const std::vector<Pesagem>& linhas, const Cabecalho& cabecalho = {});
  // Every page of one generation.
  std::vector<report::Page> gera();

  // Box numbers by production order.
  std::map<double, std::vector<int>> caixas;
  // Executions of the box query, and its (ordem_producao, numero_caixa)
  // binds in order.
  int execucoesCaixas() const;
  std::vector<std::pair<double, double>> bindsCaixas() const;
  // When set, the box query of this production order fails.
  double ordemQueFalha = -1;

  // Logo fetches.
  int buscasLogo = 0;
  QImage logo;

  std::shared_ptr<data::testing::FakeDatabase> banco;
  data::Connection conexao;
  std::unique_ptr<TRelatorioRastreabilidadeDesossa> relatorio;

 private:
  std::vector<Pesagem> linhas_;
  Cabecalho cabecalho_;
};

// The first text item with this text, or nullptr.
const report::Item* textoNaPagina(const report::Page& page, const QString& text);

// Brazilian numbers and dates: comma decimals, full-stop thousands, dd/mm/yyyy.
platform::FormatSettings brasileiro();

}  // namespace reports_test
