#pragma once
// The traceability check "Conferência de Rastreabilidade" as the report
// window's preview and the batch export run it: for the traceability
// report's filters, every weighing of the matching production orders
// accounted for (printed once, more than once, or not at all and why), the
// carcass halves whose chamber-opening rows make the report fail, and the
// boxes its box section leaves out. It reads what the report's statement
// would return; the report itself is not run.
//
//   Q_Pesagens   -> dsp_Pesagens   -> cds_Pesagens     the weighings in scope
//   Q_CaixasFora -> dsp_CaixasFora -> cds_CaixasFora   the boxes left out
//   (see U_RConferenciaRastreabilidadeSQL.h), tallied by ApuraConferencia
//   into the lines of ppConferencia (U_RConferenciaRastreabilidadeLayout.h).
//
// Carrega checks and binds the filters with the report's own checks
// (AplicaFiltros: a refused filter throws EFiltroRecusado before anything
// runs), loads both data sets, tallies them and fills the report's lines.
// After it, cds_Pesagens shows only the weighings of the lists (not printed
// once, or on a half with more than one chamber-opening row): those are the
// rows the spreadsheet writers write. Database errors reach the caller.
#include <QObject>
#include <QStringList>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "report_engine/MemoryPipeline.h"
#include "report_engine/Report.h"
#include "reports/U_RConferenciaRastreabilidadeApuracao.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

class TRelatorioConferenciaRastreabilidade : public QObject {
  Q_OBJECT
 public:
  // The queries run on Global_Library->DBXConnection.
  explicit TRelatorioConferenciaRastreabilidade(QObject* parent = nullptr);
  explicit TRelatorioConferenciaRastreabilidade(data::Connection* conexao, QObject* parent = nullptr);
  ~TRelatorioConferenciaRastreabilidade() override;

  data::Query Q_Pesagens;
  data::Provider dsp_Pesagens;
  data::ClientDataSet cds_Pesagens;
  data::Query Q_CaixasFora;
  data::Provider dsp_CaixasFora;
  data::ClientDataSet cds_CaixasFora;
  report::MemoryPipeline ppBDEPipelineConferencia;
  report::Report ppConferencia;

  // Closes the data, checks and binds the filters, loads and tallies.
  void Carrega(const TFiltrosRastreabilidade& filtros);
  // The tally of the latest Carrega.
  const TApuracaoConferencia& Apuracao() const { return apuracao_; }
  // The header's lines of the filters of the latest Carrega.
  const QStringList& Filtros() const { return filtros_; }
  // Releases the rows (the tally and the report's lines stay).
  void Fecha();

  // Carrega, then every page (PDF, archive) or the rows of the lists (CSV,
  // XLSX) to the file, and the rows released again. Like the report's batch
  // export it runs no more than the window offers: a line that is not in
  // the window's line list is refused first (ConfereLinhaDaLista).
  void Exporta(const TFiltrosRastreabilidade& filtros, const QString& arquivo, TFormatoArquivo formato);

 private:
  void Monta(data::Connection* conexao);
  data::Connection* conexao_ = nullptr;
  TApuracaoConferencia apuracao_;
  QStringList filtros_;
};
