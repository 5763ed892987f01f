/*
 * Wires the window's three data chains and declares the parameters of the two queries that take
 * filters. One helper links each chain from query to data source, and a second one types the
 * parameters by name, so it has to run after the SQL text is on the query. Nothing is opened here:
 * construction leaves every parameter null and every data set without rows.
 */
#include "reports/U_RRastreabilidadeDesossaDados.h"

#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "session/U_Global_Library.h"

namespace {

// Read once, while the constructor runs: a session module created later does not reach queries
// already built without a connection.
data::Connection* ConexaoDaSessao() { return Global_Library ? &Global_Library->DBXConnection : nullptr; }

// Gives a parameter of the query's text its type and input direction; the
// value stays null. A name the text lacks throws, so a declaration cannot
// silently miss.
void DeclaraParametro(data::Query& query, const char* nome, data::FieldType tipo) {
  data::Param& p = query.paramByName(QString::fromLatin1(nome));
  p.setDataType(tipo);
  p.setDirection(data::ParamDirection::Input);
  p.clear();
}

// One query -> provider -> client data set -> data source chain, named.
void Liga(data::Connection* conexao, const QStringList& sql, data::Query& q, const char* nomeQ,
          data::Provider& dsp, const char* nomeDsp, data::UpdateMode modo, data::ClientDataSet& cds, const char* nomeCds,
          data::DataSource& ds, const char* nomeDs) {
  q.setObjectName(QString::fromLatin1(nomeQ));
  q.setConnection(conexao);
  q.setSql(sql);
  dsp.setObjectName(QString::fromLatin1(nomeDsp));
  dsp.setDataSet(&q);
  dsp.updateMode = modo;
  cds.setObjectName(QString::fromLatin1(nomeCds));
  cds.setProvider(&dsp);
  // -1 asks for all rows in one packet instead of fetching them in portions.
  cds.setPacketRecords(-1);
  ds.setObjectName(QString::fromLatin1(nomeDs));
  ds.setDataSet(&cds);
}

}  // namespace

TDadosRRastreabilidadeDesossa::TDadosRRastreabilidadeDesossa(QObject* parent)
    : TDadosRRastreabilidadeDesossa(ConexaoDaSessao(), parent) {}

// The links start as nullptr and Liga fills them in the body. The components are members and also
// children of this object: each leaves the child list when its member is destroyed, before
// QObject's destructor deletes remaining children, so none is deleted twice.
TDadosRRastreabilidadeDesossa::TDadosRRastreabilidadeDesossa(data::Connection* conexao, QObject* parent)
    : QObject(parent),
      Q_Linha(nullptr, this),
      dsp_Linha(nullptr, this),
      cds_Linha(this),
      ds_Linha(nullptr, this),
      Q_Relatorio(nullptr, this),
      dsp_Relatorio(nullptr, this),
      cds_Relatorio(this),
      DS_Relatorio(nullptr, this),
      Q_Caixas(nullptr, this),
      dsp_Caixas(nullptr, this),
      cds_Caixas(this),
      DS_Caixas(nullptr, this) {
  using data::FieldType;
  using data::UpdateMode;

  Liga(conexao, reports::SqlLinha(), Q_Linha, "Q_Linha", dsp_Linha, "dsp_Linha", UpdateMode::WhereAll, cds_Linha,
       "cds_Linha", ds_Linha, "ds_Linha");

  Liga(conexao, reports::SqlRelatorio(), Q_Relatorio, "Q_Relatorio", dsp_Relatorio, "dsp_Relatorio",
       UpdateMode::WhereKeyOnly, cds_Relatorio, "cds_Relatorio", DS_Relatorio, "DS_Relatorio");
  // Line, order and box numbers are floats to match the setAsFloat calls in AplicaFiltros.
  DeclaraParametro(Q_Relatorio, "linha_producao", FieldType::Float);
  DeclaraParametro(Q_Relatorio, "ordem_producao", FieldType::Float);
  DeclaraParametro(Q_Relatorio, "data_producao_inicial", FieldType::Date);
  DeclaraParametro(Q_Relatorio, "data_producao_final", FieldType::Date);
  DeclaraParametro(Q_Relatorio, "data_abate", FieldType::Date);
  DeclaraParametro(Q_Relatorio, "numero_caixa", FieldType::Float);

  Liga(conexao, reports::SqlCaixas(), Q_Caixas, "Q_Caixas", dsp_Caixas, "dsp_Caixas", UpdateMode::WhereKeyOnly,
       cds_Caixas, "cds_Caixas", DS_Caixas, "DS_Caixas");
  // Same names as in Q_Relatorio, but separate parameters: a value set there does not reach this
  // query.
  DeclaraParametro(Q_Caixas, "ordem_producao", FieldType::Float);
  DeclaraParametro(Q_Caixas, "numero_caixa", FieldType::Float);
}

TDadosRRastreabilidadeDesossa::~TDadosRRastreabilidadeDesossa() = default;
