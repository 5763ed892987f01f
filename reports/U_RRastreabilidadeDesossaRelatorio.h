#pragma once
// The deboning traceability report as the report window runs it: the
// window's data part (TDadosRRastreabilidadeDesossa), the pipelines over its
// report rows and boxes, the report definition ppRelatorio, and the two band
// events that run while the report prints. The window holds one instance for
// its life; a batch export without a window makes one for the run. Both run
// the same definition with the same events.
//
//   ppRelatorioBeforePrint         before every generation: fetches the
//                                  company logo once in the life of the
//                                  instance (ppImage1.Tag turns 1 on the first
//                                  try, even when that fetch fails) and shows
//                                  the captions of the period, slaughter date
//                                  and box filters only when their header
//                                  column of cds_Relatorio is not null.
//   ppGroupFooterBand1BeforePrint  before each group footer: reopens
//                                  cds_Caixas with the production order of the
//                                  group's last row and the chosen box (0 =
//                                  every box), which the box section lists.
//
// Grouped by product (off in a new instance): the same definition and
// events over the same rows, ordered by product code and, within a product,
// as the statement returned them (by slaughter sequence). Each product then
// forms one group with one total and one box section, and the page header
// shows "Agrupado por produto". The rows are reordered in memory (an index
// of cds_Relatorio): the statement and its text stay those of the default
// report, and no query runs again.
//
// Database errors of the box query are not caught: they end the generation
// and reach whoever asked for the pages.
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

#include "report_engine/DataSetPipeline.h"
#include "report_engine/Report.h"
#include "reports/U_RRastreabilidadeDesossaDados.h"
#include "reports/U_RRastreabilidadeDesossaFiltros.h"

// The kind of file a batch export writes: the pages (PDF, archive) or the
// rows (CSV, XLSX; see RowsToSpreadsheet.h).
enum class TFormatoArquivo { Pdf, Arquivo, Csv, Xlsx };

class TRelatorioRastreabilidadeDesossa : public QObject {
  Q_OBJECT
 public:
  // The queries run on Global_Library->DBXConnection.
  explicit TRelatorioRastreabilidadeDesossa(QObject* parent = nullptr);
  // The queries run on the given connection.
  explicit TRelatorioRastreabilidadeDesossa(data::Connection* conexao, QObject* parent = nullptr);
  ~TRelatorioRastreabilidadeDesossa() override;

  TRelatorioRastreabilidadeDesossa(const TRelatorioRastreabilidadeDesossa&) = delete;
  TRelatorioRastreabilidadeDesossa& operator=(const TRelatorioRastreabilidadeDesossa&) = delete;

  // Declared in wiring order, so that each is destroyed before what it
  // reads: the report, then its pipelines, then the data part.
  TDadosRRastreabilidadeDesossa Dados;
  report::DataSetPipeline ppBDEPipeline1;  // DS_Relatorio
  report::DataSetPipeline ppBDEPipeline2;  // DS_Caixas
  report::Report ppRelatorio;

  void ppRelatorioBeforePrint();
  void ppGroupFooterBand1BeforePrint();

  // Turns the grouping by product on or off; it holds for every generation
  // and export from then on, loaded rows included (they are reordered at
  // once, open or not).
  void setAgrupaPorProduto(bool on);
  bool agrupaPorProduto() const;

  // The report without a window: checks and binds the filters as the
  // window does (AplicaFiltros), loads the rows, writes every page to the
  // file through the engine's file writers, and closes the data again. A
  // refused filter throws EFiltroRecusado before the report's query runs or
  // any file is opened; database errors reach the caller.
  //
  // It runs no more than the window offers: the line must be one of the
  // window's line list (cds_Linha: the active lines of the companies the
  // account may see), else EFiltroRecusado names it. Line 0, every line of
  // every company, which the window never offers while the account has
  // lines, is refused likewise.
  void Exporta(const TFiltrosRastreabilidade& filtros, const QString& arquivo, TFormatoArquivo formato);
  // The same run sent to a print queue without the print dialog, every page
  // once: "Default" or empty is the system's default printer. The queue is
  // checked after the filters, before any page is made; a printer that
  // cannot take the report (none installed, unknown, not accepting or
  // refusing the job) throws platform::Error and leaves no job.
  void Imprime(const TFiltrosRastreabilidade& filtros, const QString& impressora);

  // How the logo is fetched: LogotipoEmpresa of the session (nothing when
  // there is none). Benchmarks and tests may set another.
  std::function<std::unique_ptr<QImage>()> BuscaLogotipo;

 private:
  void Monta();
  // Checks and binds the filters, loads the rows, runs `saida`, and closes
  // the data again.
  void Executa(const TFiltrosRastreabilidade& filtros, const std::function<void()>& saida);
};
