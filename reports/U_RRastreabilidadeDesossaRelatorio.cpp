#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

#include "data_access/Field.h"
#include "reports/U_RRastreabilidadeDesossaLayout.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "session/UFuncoesServidor.h"

namespace {

// A column of the current row; null when the data set is closed or lacks it.
platform::Value ValorAtual(const data::DataSet& ds, const char* coluna) {
  const data::Field* f = ds.active() ? ds.findField(QString::fromLatin1(coluna)) : nullptr;
  return f ? f->value() : platform::Value();
}

}  // namespace

TRelatorioRastreabilidadeDesossa::TRelatorioRastreabilidadeDesossa(QObject* parent)
    : QObject(parent), Dados(this), ppBDEPipeline1(&Dados.DS_Relatorio), ppBDEPipeline2(&Dados.DS_Caixas) {
  Monta();
}

TRelatorioRastreabilidadeDesossa::TRelatorioRastreabilidadeDesossa(data::Connection* conexao, QObject* parent)
    : QObject(parent),
      Dados(conexao, this),
      ppBDEPipeline1(&Dados.DS_Relatorio),
      ppBDEPipeline2(&Dados.DS_Caixas) {
  Monta();
}

TRelatorioRastreabilidadeDesossa::~TRelatorioRastreabilidadeDesossa() = default;

void TRelatorioRastreabilidadeDesossa::Monta() {
  BuscaLogotipo = [] { return LogotipoEmpresa(); };
  reports::DefinePpRelatorio(ppRelatorio, ppBDEPipeline1, ppBDEPipeline2);
  ppRelatorio.beforePrint = [this](report::Report&) { ppRelatorioBeforePrint(); };
  ppRelatorio.findBand(QStringLiteral("ppGroupFooterBand1"))->beforePrint = [this](report::Band&) {
    ppGroupFooterBand1BeforePrint();
  };
}

void TRelatorioRastreabilidadeDesossa::ppRelatorioBeforePrint() {
  report::ImageBox* ppImage1 = ppRelatorio.find<report::ImageBox>(QStringLiteral("ppImage1"));
  if (ppImage1->visible() && ppImage1->tag() == 0) {
    // Once in the life of the report, whatever the fetch gives.
    ppImage1->setTag(1);
    try {
      if (std::unique_ptr<QImage> logo = BuscaLogotipo ? BuscaLogotipo() : nullptr) ppImage1->setImage(*logo);
    } catch (...) {
      // No logo: the header prints without it, and the user is not told.
    }
  }
  const data::ClientDataSet& cds = Dados.cds_Relatorio;
  ppRelatorio.findComponent(QStringLiteral("ppLabel2"))->setVisible(!ValorAtual(cds, "P_PERIODO_PRODUCAO").isNull());
  ppRelatorio.findComponent(QStringLiteral("ppLabel6"))->setVisible(!ValorAtual(cds, "P_DATA_ABATE").isNull());
  ppRelatorio.findComponent(QStringLiteral("ppLabel34"))->setVisible(!ValorAtual(cds, "P_NUMERO_CAIXA").isNull());
}

void TRelatorioRastreabilidadeDesossa::ppGroupFooterBand1BeforePrint() {
  Dados.cds_Caixas.close();
  // The report stands on the group's last row while its footer prints.
  const data::ClientDataSet& linha = Dados.cds_Relatorio;
  Dados.Q_Caixas.paramByName(QStringLiteral("ordem_producao"))
      .setAsFloat(linha.fieldByName(QStringLiteral("ordem_producao")).asFloat());
  const data::Field& caixa = linha.fieldByName(QStringLiteral("p_numero_caixa"));
  Dados.Q_Caixas.paramByName(QStringLiteral("numero_caixa")).setAsFloat(caixa.isNull() ? 0.0 : caixa.asFloat());
  Dados.cds_Caixas.open();
}

// The statement orders the rows by slaughter sequence (nulls last), so a
// stable index on the product code alone gives product, then sequence, with
// rows of one product and sequence in the statement's order. An index on
// the sequence as well would put the null sequences first.
void TRelatorioRastreabilidadeDesossa::setAgrupaPorProduto(bool on) {
  Dados.cds_Relatorio.setIndexFieldNames(on ? QStringLiteral("CODIGO_PRODUTO") : QString());
  ppRelatorio.findComponent(QString::fromLatin1(reports::kRotuloAgrupadoPorProduto))->setVisible(on);
}

bool TRelatorioRastreabilidadeDesossa::agrupaPorProduto() const {
  return !Dados.cds_Relatorio.indexFieldNames().isEmpty();
}


void TRelatorioRastreabilidadeDesossa::Executa(const TFiltrosRastreabilidade& filtros,
                                               const std::function<void()>& saida) {
  ConfereLinhaDaLista(Dados.Q_Linha.connection(), filtros.Linha);
  Dados.cds_Relatorio.close();
  AplicaFiltros(Dados.Q_Relatorio, filtros);
  // The rows and the boxes are released however the run ends.
  struct Fecha {
    TDadosRRastreabilidadeDesossa& dados;
    ~Fecha() {
      dados.cds_Relatorio.close();
      dados.cds_Caixas.close();
    }
  } fecha{Dados};
  Dados.cds_Relatorio.open();
  saida();
}

void TRelatorioRastreabilidadeDesossa::Exporta(const TFiltrosRastreabilidade& filtros, const QString& arquivo,
                                               TFormatoArquivo formato) {
  Executa(filtros, [&] {
    switch (formato) {
      case TFormatoArquivo::Pdf: ppRelatorio.printToPdf(arquivo); break;
      case TFormatoArquivo::Arquivo: ppRelatorio.printToArchive(arquivo); break;
      case TFormatoArquivo::Csv:
        reports::writeRows(Dados.cds_Relatorio, reports::ColunasPlanilhaDesossa(), arquivo,
                           reports::SpreadsheetFormat::Csv);
        break;
      case TFormatoArquivo::Xlsx:
        reports::writeRows(Dados.cds_Relatorio, reports::ColunasPlanilhaDesossa(), arquivo,
                           reports::SpreadsheetFormat::Xlsx);
        break;
    }
  });
}

void TRelatorioRastreabilidadeDesossa::Imprime(const TFiltrosRastreabilidade& filtros, const QString& impressora) {
  Executa(filtros, [&] { ppRelatorio.printToQueue(impressora); });
}
