/*
 * Turns the chosen filters into parameter values of the report query, and checks a production line
 * against the line list. AplicaFiltros checks and binds in one pass without opening the query, so
 * after a refusal the query holds a mix of new and earlier values and should not be run.
 * ConfereLinhaDaLista uses a query of its own and leaves the report's untouched.
 */
#include "reports/U_RRastreabilidadeDesossaFiltros.h"

#include "data_access/Field.h"
#include "data_access/Query.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

namespace {

// An empty date edit reads as a date below zero.
bool TemData(const std::optional<platform::DateTime>& data) { return data && data->days() >= 0; }

[[noreturn]] void Recusa(const char* mensagem) { throw EFiltroRecusado(QString::fromUtf8(mensagem)); }

}  // namespace

void AplicaFiltros(data::Query& q, const TFiltrosRastreabilidade& f) {
  q.paramByName(QStringLiteral("linha_producao")).setAsFloat(f.Linha);
  q.paramByName(QStringLiteral("ordem_producao")).setAsFloat(f.Ordem);

  data::Param& inicial = q.paramByName(QStringLiteral("data_producao_inicial"));
  data::Param& final_ = q.paramByName(QStringLiteral("data_producao_final"));
  if (f.ckDataProducao) {
    if (!TemData(f.DataProdInicial)) Recusa("Por favor informe a Data Inicial de Produção corretamente!");
    if (!TemData(f.DataProdFinal)) Recusa("Por favor informe a Data Final de Produção corretamente!");
    // Both dates are known to be present by now, so they can be dereferenced. Equal dates pass,
    // which allows a period of a single day.
    if (*f.DataProdFinal < *f.DataProdInicial) Recusa("Data Inicial de Produção maior que a Data Final!");
    inicial.setAsDate(*f.DataProdInicial);
    final_.setAsDate(*f.DataProdFinal);
  } else {
    // Needed when the query is used again: without it an unticked filter would keep the value of
    // an earlier run.
    inicial.clear();
    final_.clear();
  }

  data::Param& abate = q.paramByName(QStringLiteral("data_abate"));
  if (f.ckDataAbate) {
    if (!TemData(f.DataAbate)) Recusa("Por favor informe a Data de Abate corretamente!");
    abate.setAsDate(*f.DataAbate);
  } else {
    abate.clear();
  }

  data::Param& caixa = q.paramByName(QStringLiteral("numero_caixa"));
  if (f.ckNumeroCaixa) {
    // An empty value is tested first, so the comparison never reads a missing number. -1 is
    // refused, 0 passes.
    if (!f.NumeroCaixa || *f.NumeroCaixa < 0) Recusa("Por favor informe o Número da Caixa corretamente!");
    caixa.setAsFloat(*f.NumeroCaixa);  // 0 included: no box filter
  } else {
    caixa.clear();
  }
}

void ConfereLinhaDaLista(data::Connection* conexao, double linha) {
  // Refused before the connection is used.
  if (linha == 0)
    throw EFiltroRecusado(QStringLiteral("A production line is required: the report runs one line of the account's "
                                         "line list (the active lines of the companies it may see)"));
  data::Query q(conexao);
  q.setSql(reports::SqlLinha());
  bool achou = false;
  // The step to the next row runs before achou is tested, so the cursor ends one row past the
  // match; only the flag is used afterwards. Comparing ids as doubles is exact for whole numbers
  // up to 2^53.
  for (q.open(); !q.eof() && !achou; q.next())
    achou = q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat() == linha;
  if (!achou)
    throw EFiltroRecusado(QStringLiteral("The production line %1 is not in the account's line list (the active lines "
                                         "of the companies it may see)")
                              .arg(linha));
}
