#pragma once
// The data part of the deboning traceability window: its three queries, each
// read through a provider into a client data set that a data source shows.
//
//   Q_Linha     -> dsp_Linha     -> cds_Linha     -> ds_Linha     production lines
//   Q_Relatorio -> dsp_Relatorio -> cds_Relatorio -> DS_Relatorio report rows
//   Q_Caixas    -> dsp_Caixas    -> cds_Caixas    -> DS_Caixas    boxes of an order
//
// The SQL texts are those of U_RRastreabilidadeDesossaSQL. The parameters are
// declared as input parameters with their types and start out null:
//   Q_Relatorio: linha_producao, ordem_producao, numero_caixa (float);
//                data_producao_inicial, data_producao_final, data_abate (date).
//   Q_Caixas:    ordem_producao, numero_caixa (float).
// The owner sets them on the queries by name and opens the client data set;
// opening runs the statement and loads every row, closing discards the rows.
// The components declare no fields of their own: the fields are the
// statement's columns under their upper-case names. Nothing is written back.
//
// The window owns one instance, as a member or as a child object; each
// component is a child of it under its own name (objectName), so that
// findChild reaches it from the window. Database errors are not caught here:
// they reach the caller of open().
#include <QObject>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/DataSet.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"

class TDadosRRastreabilidadeDesossa : public QObject {
  Q_OBJECT
 public:
  // The queries run on Global_Library->DBXConnection (none when the session
  // module does not exist yet).
  explicit TDadosRRastreabilidadeDesossa(QObject* parent = nullptr);
  // The queries run on the given connection.
  explicit TDadosRRastreabilidadeDesossa(data::Connection* conexao, QObject* parent = nullptr);
  ~TDadosRRastreabilidadeDesossa() override;

  TDadosRRastreabilidadeDesossa(const TDadosRRastreabilidadeDesossa&) = delete;
  TDadosRRastreabilidadeDesossa& operator=(const TDadosRRastreabilidadeDesossa&) = delete;

  // Declared in wiring order: each component is destroyed before the ones it
  // points to.
  data::Query Q_Linha;
  data::Provider dsp_Linha;
  data::ClientDataSet cds_Linha;
  data::DataSource ds_Linha;

  data::Query Q_Relatorio;
  data::Provider dsp_Relatorio;
  data::ClientDataSet cds_Relatorio;
  data::DataSource DS_Relatorio;

  data::Query Q_Caixas;
  data::Provider dsp_Caixas;
  data::ClientDataSet cds_Caixas;
  data::DataSource DS_Caixas;
};
