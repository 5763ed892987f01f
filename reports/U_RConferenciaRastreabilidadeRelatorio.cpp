/*
 * Loads the weighings and left-out boxes of a traceability check, tallies them and delivers the
 * result as report pages or spreadsheet rows. Carrega does the loading: it binds the filters to
 * the weighing query, copies them to the box query, builds the header lines, opens both data sets
 * and passes them to the tally, which fills the report's pipeline. Only after that is cds_Pesagens
 * narrowed, so the tally sees every weighing and the spreadsheet only the exceptions. Exporta adds
 * a check of the line before the load and releases the rows afterwards.
 */
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"

#include "data_access/Field.h"
#include "platform/DateTimeFormat.h"
#include "reports/RowsToSpreadsheet.h"
#include "reports/U_RConferenciaRastreabilidadeLayout.h"
#include "reports/U_RConferenciaRastreabilidadeSQL.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "session/U_Global_Library.h"

namespace {

// Null without a session; Carrega then skips its query for the user and the line's description.
data::Connection* ConexaoDaSessao() { return Global_Library ? &Global_Library->DBXConnection : nullptr; }

// A name the statement lacks is passed over, so one list serves both queries although the box
// statement has no date parameters. The cleared value is a typed null, which the statements read
// as a filter that is off.
void Declara(data::Query& q, const char* nome, data::FieldType tipo) {
  if (data::Param* p = q.params().findParam(QString::fromLatin1(nome))) {
    p->setDataType(tipo);
    p->setDirection(data::ParamDirection::Input);
    p->clear();
  }
}

void DeclaraFiltros(data::Query& q) {
  using data::FieldType;
  Declara(q, "linha_producao", FieldType::Float);
  Declara(q, "ordem_producao", FieldType::Float);
  Declara(q, "data_producao_inicial", FieldType::Date);
  Declara(q, "data_producao_final", FieldType::Date);
  Declara(q, "data_abate", FieldType::Date);
  Declara(q, "numero_caixa", FieldType::Float);
}

// An empty optional and a negative day count both mean that no date was given.
bool TemData(const std::optional<platform::DateTime>& d) { return d && d->days() >= 0; }

QString Inteiro(double n) { return QString::number(n, 'f', 0); }

// The weighings the lists show: the rows of the spreadsheet.
const char* const kFiltroListas = "VEZES <> 1 OR ABERTURAS > 1";

}  // namespace

TRelatorioConferenciaRastreabilidade::TRelatorioConferenciaRastreabilidade(QObject* parent)
    : TRelatorioConferenciaRastreabilidade(ConexaoDaSessao(), parent) {}

TRelatorioConferenciaRastreabilidade::TRelatorioConferenciaRastreabilidade(data::Connection* conexao, QObject* parent)
    : QObject(parent),
      Q_Pesagens(nullptr, this),
      dsp_Pesagens(nullptr, this),
      cds_Pesagens(this),
      Q_CaixasFora(nullptr, this),
      dsp_CaixasFora(nullptr, this),
      cds_CaixasFora(this),
      ppBDEPipelineConferencia(reports::CamposConferencia()) {
  Monta(conexao);
}

TRelatorioConferenciaRastreabilidade::~TRelatorioConferenciaRastreabilidade() = default;

void TRelatorioConferenciaRastreabilidade::Monta(data::Connection* conexao) {
  conexao_ = conexao;
  Q_Pesagens.setObjectName(QStringLiteral("Q_Pesagens"));
  Q_Pesagens.setConnection(conexao);
  Q_Pesagens.setSql(reports::SqlConferenciaPesagens());
  DeclaraFiltros(Q_Pesagens);
  dsp_Pesagens.setObjectName(QStringLiteral("dsp_Pesagens"));
  dsp_Pesagens.setDataSet(&Q_Pesagens);
  cds_Pesagens.setObjectName(QStringLiteral("cds_Pesagens"));
  cds_Pesagens.setProvider(&dsp_Pesagens);
  cds_Pesagens.setPacketRecords(-1);

  Q_CaixasFora.setObjectName(QStringLiteral("Q_CaixasFora"));
  Q_CaixasFora.setConnection(conexao);
  Q_CaixasFora.setSql(reports::SqlConferenciaCaixas());
  DeclaraFiltros(Q_CaixasFora);
  dsp_CaixasFora.setObjectName(QStringLiteral("dsp_CaixasFora"));
  dsp_CaixasFora.setDataSet(&Q_CaixasFora);
  cds_CaixasFora.setObjectName(QStringLiteral("cds_CaixasFora"));
  cds_CaixasFora.setProvider(&dsp_CaixasFora);
  cds_CaixasFora.setPacketRecords(-1);

  reports::DefineRelatorioConferencia(ppConferencia, ppBDEPipelineConferencia);
  // The report is defined once, but its captions depend on the latest load, so they are read from
  // the members at print time.
  ppConferencia.beforePrint = [this](report::Report& r) {
    reports::LegendasConferencia(r, filtros_, apuracao_);
  };
}

void TRelatorioConferenciaRastreabilidade::Fecha() {
  cds_Pesagens.close();
  cds_CaixasFora.close();
}

void TRelatorioConferenciaRastreabilidade::Carrega(const TFiltrosRastreabilidade& f) {
  Fecha();
  AplicaFiltros(Q_Pesagens, f);
  // Only Q_Pesagens goes through AplicaFiltros. The box query takes its values by name, so each of
  // its parameters must also exist in the weighing statement.
  for (int i = 0; i < Q_CaixasFora.params().count(); ++i) {
    data::Param& p = Q_CaixasFora.params().at(i);
    p.setValue(Q_Pesagens.paramByName(p.name()).value());
  }

  // The header restates the filters as the report's header does.
  QString linha, usuario;
  if (conexao_) {
    // Selecting from dual gives one row even when the line is 0 or unknown; the description is
    // then null, while the user is still there for the page footer.
    data::withTemporaryQuery(*conexao_, [&](data::Query& q) {
      q.setSqlText(QStringLiteral(
          "select trim(user) usuario,"
          " (select l.descricao from kalmo_pcp.linha_producao l where l.id_linha_producao = :linha) descricao"
          " from dual"));
      q.paramByName(QStringLiteral("linha")).setAsFloat(f.Linha);
      q.open();
      usuario = q.field(0).asString();
      linha = q.field(1).asString();
      q.close();
    });
  }
  filtros_.clear();
  filtros_ << QStringLiteral("Linha Produção: ") +
                  (f.Linha == 0 ? QStringLiteral("<Todas>") : Inteiro(f.Linha) + QStringLiteral(" - ") + linha)
           << QStringLiteral("Ordem Produção: ") + (f.Ordem == 0 ? QStringLiteral("<Todas>") : Inteiro(f.Ordem));
  if (f.ckDataProducao && TemData(f.DataProdInicial) && TemData(f.DataProdFinal))
    filtros_ << QStringLiteral("Data de Produção: ") + platform::formatShortDate(*f.DataProdInicial) +
                    QStringLiteral(" à ") + platform::formatShortDate(*f.DataProdFinal);
  if (f.ckDataAbate && TemData(f.DataAbate))
    filtros_ << QStringLiteral("Data do Abate: ") + platform::formatShortDate(*f.DataAbate);
  if (f.ckNumeroCaixa && f.NumeroCaixa && *f.NumeroCaixa > 0)
    filtros_ << QStringLiteral("Número da Caixa: ") + Inteiro(*f.NumeroCaixa);

  // The filter of an earlier load would still be on, and the tally would count only the listed
  // weighings.
  cds_Pesagens.setFiltered(false);
  cds_Pesagens.open();
  cds_CaixasFora.open();
  apuracao_ = ApuraConferencia(cds_Pesagens, cds_CaixasFora);
  reports::PreencheConferencia(apuracao_, usuario, ppBDEPipelineConferencia);
  // A weighing with VEZES 1 and ABERTURAS 1 is hidden; one with VEZES 0 or 2, or with ABERTURAS 2,
  // stays.
  cds_Pesagens.setFilter(QString::fromLatin1(kFiltroListas));
  cds_Pesagens.setFiltered(true);
}

void TRelatorioConferenciaRastreabilidade::Exporta(const TFiltrosRastreabilidade& filtros, const QString& arquivo,
                                                   TFormatoArquivo formato) {
  // Declared before the first call that can throw, so the rows are released on failure too, and
  // not before the writers have read them.
  struct Libera {
    TRelatorioConferenciaRastreabilidade& c;
    ~Libera() { c.Fecha(); }
  } libera{*this};
  ConfereLinhaDaLista(conexao_, filtros.Linha);
  Carrega(filtros);
  switch (formato) {
    case TFormatoArquivo::Pdf: ppConferencia.printToPdf(arquivo); break;
    case TFormatoArquivo::Arquivo: ppConferencia.printToArchive(arquivo); break;
    case TFormatoArquivo::Csv:
      reports::writeRows(cds_Pesagens, reports::ColunasPlanilhaConferencia(), arquivo, reports::SpreadsheetFormat::Csv);
      break;
    case TFormatoArquivo::Xlsx:
      reports::writeRows(cds_Pesagens, reports::ColunasPlanilhaConferencia(), arquivo, reports::SpreadsheetFormat::Xlsx);
      break;
  }
}
