/*
 * Runs the recall statement and feeds its rows to the screen, printer or a file. Monta wires the
 * query, provider, client data set and pipeline once, at construction; each Carrega then rebinds
 * the filters and reloads the rows. Relatorio picks the full or the empty report from the state of
 * those rows, so it has to be asked after Carrega and before they are closed. Exporta does the
 * whole cycle in one call and closes the rows at the end.
 */
#include "reports/U_RRastreabilidadeReversaRelatorio.h"

#include "data_access/Field.h"
#include "reports/RelatorioPaisagem.h"
#include "reports/RowsToSpreadsheet.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "reports/U_RRastreabilidadeReversaLayout.h"
#include "reports/U_RRastreabilidadeReversaSQL.h"
#include "session/U_Global_Library.h"

namespace {

// Without a session library the connection is null, and the object can still be built and wired.
data::Connection* ConexaoDaSessao() { return Global_Library ? &Global_Library->DBXConnection : nullptr; }

// The type is declared explicitly because a cleared parameter has no value to take it from.
void Declara(data::Query& q, const char* nome, data::FieldType tipo) {
  data::Param& p = q.paramByName(QString::fromLatin1(nome));
  p.setDataType(tipo);
  p.setDirection(data::ParamDirection::Input);
  p.clear();
}

}  // namespace

TRelatorioRastreabilidadeReversa::TRelatorioRastreabilidadeReversa(QObject* parent)
    : TRelatorioRastreabilidadeReversa(ConexaoDaSessao(), parent) {}

// The data members start unconnected and are linked in Monta. The pipeline takes the address of
// DS_Reversa, which is declared before it and so is already constructed.
TRelatorioRastreabilidadeReversa::TRelatorioRastreabilidadeReversa(data::Connection* conexao, QObject* parent)
    : QObject(parent),
      Q_Reversa(nullptr, this),
      dsp_Reversa(nullptr, this),
      cds_Reversa(this),
      DS_Reversa(nullptr, this),
      ppBDEPipelineReversa(&DS_Reversa),
      ppLinhaVazia(QStringList{QStringLiteral("USUARIO")}) {
  Monta(conexao);
}

TRelatorioRastreabilidadeReversa::~TRelatorioRastreabilidadeReversa() = default;

// The statement is set before its parameters are declared, since Declara looks them up by name.
void TRelatorioRastreabilidadeReversa::Monta(data::Connection* conexao) {
  using data::FieldType;
  conexao_ = conexao;
  Q_Reversa.setObjectName(QStringLiteral("Q_Reversa"));
  Q_Reversa.setConnection(conexao);
  Q_Reversa.setSql(reports::SqlRastreabilidadeReversa());
  Declara(Q_Reversa, "numero_dia", FieldType::String);
  Declara(Q_Reversa, "data_abate", FieldType::Date);
  Declara(Q_Reversa, "sequencia_abate", FieldType::Float);
  Declara(Q_Reversa, "produtor", FieldType::Float);
  Declara(Q_Reversa, "propriedade", FieldType::Float);
  Declara(Q_Reversa, "abate_inicial", FieldType::Date);
  Declara(Q_Reversa, "abate_final", FieldType::Date);
  dsp_Reversa.setObjectName(QStringLiteral("dsp_Reversa"));
  dsp_Reversa.setDataSet(&Q_Reversa);
  cds_Reversa.setObjectName(QStringLiteral("cds_Reversa"));
  cds_Reversa.setProvider(&dsp_Reversa);
  // -1 asks for all rows in one packet, so the data set is complete once open.
  cds_Reversa.setPacketRecords(-1);
  DS_Reversa.setObjectName(QStringLiteral("DS_Reversa"));
  DS_Reversa.setDataSet(&cds_Reversa);
  reports::DefineRelatorioReversa(ppRelatorioReversa, ppBDEPipelineReversa);
  // Capturing this is sound because the report is a member and does not outlive the object.
  ppRelatorioReversa.beforePrint = [this](report::Report& r) { ppRelatorioReversaBeforePrint(r); };
  // The single blank row makes the empty report's detail band print its message once.
  ppLinhaVazia.addRow({});
  reports::DefineRelatorioReversaVazio(ppRelatorioReversaVazio, ppLinhaVazia);
  ppRelatorioReversaVazio.beforePrint = [this](report::Report& r) { ppRelatorioReversaBeforePrint(r); };
}

// Returns the first column of the first row, or an empty string when there is no connection or no
// such id; the header line then shows the number alone.
QString TRelatorioRastreabilidadeReversa::Descricao(const char* sql, double id) {
  QString descricao;
  if (!conexao_) return descricao;
  data::withTemporaryQuery(*conexao_, [&](data::Query& q) {
    q.setSqlText(QString::fromLatin1(sql));
    q.paramByName(QStringLiteral("id")).setAsFloat(id);
    q.open();
    if (!q.eof()) descricao = q.field(0).asString();
    q.close();
  });
  return descricao;
}

// The rows are closed before the filters are checked, so after a refusal no rows of the earlier
// search remain and Relatorio returns the empty report. The filter lines, however, are replaced
// only once the checks pass.
bool TRelatorioRastreabilidadeReversa::Carrega(const TFiltrosReversa& filtros) {
  cds_Reversa.close();
  AplicaFiltrosReversa(Q_Reversa, filtros);
  // Negative numbers were refused just above, so this test only leaves out 0, which means no
  // filter.
  const QString produtor =
      filtros.Produtor && *filtros.Produtor > 0
          ? Descricao("select nome from kalmo_ven.entidade where id_entidade = :id", *filtros.Produtor)
          : QString();
  const QString propriedade =
      filtros.Propriedade && *filtros.Propriedade > 0
          ? Descricao("select descricao from kalmo_pec.propriedade_rural where id_propriedade_rural = :id",
                      *filtros.Propriedade)
          : QString();
  filtros_ = DescreveFiltrosReversa(filtros, produtor, propriedade);
  cds_Reversa.open();
  return !cds_Reversa.isEmpty();
}

report::Report& TRelatorioRastreabilidadeReversa::Relatorio() {
  // The active test comes first, so isEmpty is asked only of an open data set.
  return cds_Reversa.active() && !cds_Reversa.isEmpty() ? ppRelatorioReversa : ppRelatorioReversaVazio;
}

void TRelatorioRastreabilidadeReversa::ppRelatorioReversaBeforePrint(report::Report& relatorio) {
  reports::MostraFiltros(relatorio, filtros_);
}

bool TRelatorioRastreabilidadeReversa::Exporta(const TFiltrosReversa& filtros, const QString& arquivo,
                                               TFormatoArquivo formato) {
  // The destructor closes the rows on every way out, including an exception from Carrega or from
  // writing the file.
  struct Fecha {
    data::ClientDataSet& cds;
    ~Fecha() { cds.close(); }
  } fecha{cds_Reversa};
  const bool achou = Carrega(filtros);
  // The page formats go through Relatorio, so an empty search prints the message page; the
  // spreadsheet formats read the data set directly and never use the report layout.
  switch (formato) {
    case TFormatoArquivo::Pdf: Relatorio().printToPdf(arquivo); break;
    case TFormatoArquivo::Arquivo: Relatorio().printToArchive(arquivo); break;
    case TFormatoArquivo::Csv:
      reports::writeRows(cds_Reversa, reports::ColunasPlanilhaReversa(), arquivo, reports::SpreadsheetFormat::Csv);
      break;
    case TFormatoArquivo::Xlsx:
      reports::writeRows(cds_Reversa, reports::ColunasPlanilhaReversa(), arquivo, reports::SpreadsheetFormat::Xlsx);
      break;
  }
  // The result was taken before the rows are closed, which happens as this function returns.
  return achou;
}
