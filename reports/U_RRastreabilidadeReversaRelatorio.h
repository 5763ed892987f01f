#pragma once
// The recall trace "Rastreabilidade Reversa" as its window and the batch
// export run it: the recall statement through a query, a provider and a
// client data set on the session connection, the pipeline over it and the
// report definition ppRelatorioReversa (see U_RRastreabilidadeReversaLayout.h).
//
//   Q_Reversa -> dsp_Reversa -> cds_Reversa -> DS_Reversa -> ppBDEPipelineReversa
//
// Carrega checks and binds the filters (AplicaFiltrosReversa: a refused
// filter throws EFiltroRecusado before anything runs), loads every row and
// takes the header's filter lines, with the producer's and the farm's
// names read from the database. Database errors reach the caller.
#include <QObject>
#include <QStringList>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/DataSet.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "report_engine/DataSetPipeline.h"
#include "report_engine/MemoryPipeline.h"
#include "report_engine/Report.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"
#include "reports/U_RRastreabilidadeReversaFiltros.h"

// Shown when the filters find no box (the run is not an error).
inline const char* const kNadaEncontrado = "Nenhuma caixa encontrada para os filtros informados.";

class TRelatorioRastreabilidadeReversa : public QObject {
  Q_OBJECT
 public:
  // The queries run on Global_Library->DBXConnection.
  explicit TRelatorioRastreabilidadeReversa(QObject* parent = nullptr);
  explicit TRelatorioRastreabilidadeReversa(data::Connection* conexao, QObject* parent = nullptr);
  ~TRelatorioRastreabilidadeReversa() override;

  data::Query Q_Reversa;
  data::Provider dsp_Reversa;
  data::ClientDataSet cds_Reversa;
  data::DataSource DS_Reversa;
  report::DataSetPipeline ppBDEPipelineReversa;
  report::Report ppRelatorioReversa;
  // What prints when nothing was found: the header and a line saying so.
  report::MemoryPipeline ppLinhaVazia;
  report::Report ppRelatorioReversaVazio;

  // The report to show or print for the rows loaded.
  report::Report& Relatorio();

  // Closes the rows, checks and binds the filters, loads the rows. Returns
  // whether any box was found.
  bool Carrega(const TFiltrosReversa& filtros);
  // The header's lines of the filters of the latest Carrega.
  const QStringList& Filtros() const { return filtros_; }

  // Before every generation of either report: the filter lines into its header.
  void ppRelatorioReversaBeforePrint(report::Report& relatorio);

  // Carrega, then every page (PDF, archive) or every row (CSV, XLSX) to the
  // file, and the rows closed again. Returns whether any box was found; the
  // file is written either way.
  bool Exporta(const TFiltrosReversa& filtros, const QString& arquivo, TFormatoArquivo formato);

 private:
  void Monta(data::Connection* conexao);
  QString Descricao(const char* sql, double id);
  data::Connection* conexao_ = nullptr;
  QStringList filtros_;
};
