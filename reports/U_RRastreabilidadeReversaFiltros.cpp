/*
 * Checks the recall filters, binds them to the statement's parameters and restates them as text
 * for the report header. AplicaFiltrosReversa makes every check before it touches a parameter, so
 * a refusal by exception leaves the query's earlier bindings as they were. DescreveFiltrosReversa
 * works on its own from the same struct and refuses nothing.
 */
#include "reports/U_RRastreabilidadeReversaFiltros.h"

#include "data_access/Query.h"
#include "platform/DateTimeFormat.h"

namespace {

// A date with a negative day count is treated like a missing one; day 0 passes.
bool TemData(const std::optional<platform::DateTime>& d) { return d && d->days() >= 0; }
// A negative number counts as on, so the refusals of values below 0 must run before anything is
// bound.
bool Ligado(const std::optional<double>& n) { return n && *n != 0; }

[[noreturn]] void Recusa(const char* mensagem) { throw EFiltroRecusado(QString::fromUtf8(mensagem)); }

// The query object is reused between searches, so a filter that is off has to be cleared or the
// previous search's number would still apply.
void Numero(data::Param& p, const std::optional<double>& n) {
  if (Ligado(n)) p.setAsFloat(*n);
  else p.clear();
}

// Fixed notation without decimals keeps long numbers whole: 1234567 gives "1234567", where Qt's
// default format would give "1.23457e+06".
QString Inteiro(double n) { return QString::number(n, 'f', 0); }

}  // namespace

void AplicaFiltrosReversa(data::Query& q, const TFiltrosReversa& f) {
  if (f.ckDataAbate && !TemData(f.DataAbate)) Recusa("Por favor informe a Data de Abate corretamente!");
  if (f.Sequencia && *f.Sequencia < 0) Recusa("Por favor informe a Sequência de Abate corretamente!");
  // A sequence of 0 passes here without a date, because Ligado treats it as off.
  if (Ligado(f.Sequencia) && !f.ckDataAbate) Recusa("Por favor informe a Data de Abate da Sequência de Abate!");
  if (f.Produtor && *f.Produtor < 0) Recusa("Por favor informe o Produtor corretamente!");
  if (f.Propriedade && *f.Propriedade < 0) Recusa("Por favor informe a Propriedade corretamente!");
  if (f.ckPeriodo) {
    if (!TemData(f.AbateInicial)) Recusa("Por favor informe a Data Inicial de Abate corretamente!");
    if (!TemData(f.AbateFinal)) Recusa("Por favor informe a Data Final de Abate corretamente!");
    // Equal dates pass, so a period of a single day is accepted.
    if (*f.AbateFinal < *f.AbateInicial) Recusa("Data Inicial de Abate maior que a Data Final!");
  }
  const QString sisbov = f.Sisbov.trimmed();
  if (sisbov.isEmpty() && !f.ckDataAbate && !Ligado(f.Produtor) && !Ligado(f.Propriedade) && !f.ckPeriodo)
    Recusa(kSemFiltro);

  data::Param& numero = q.paramByName(QStringLiteral("numero_dia"));
  if (sisbov.isEmpty()) numero.clear();
  else numero.setAsString(sisbov);
  data::Param& abate = q.paramByName(QStringLiteral("data_abate"));
  if (f.ckDataAbate) abate.setAsDate(*f.DataAbate);
  else abate.clear();
  Numero(q.paramByName(QStringLiteral("sequencia_abate")), f.Sequencia);
  Numero(q.paramByName(QStringLiteral("produtor")), f.Produtor);
  Numero(q.paramByName(QStringLiteral("propriedade")), f.Propriedade);
  data::Param& inicial = q.paramByName(QStringLiteral("abate_inicial"));
  data::Param& final_ = q.paramByName(QStringLiteral("abate_final"));
  // Both ends are bound or cleared together, because the statement tests only abate_inicial for
  // null to decide whether the period applies. Dates left in the struct with the box unticked are
  // ignored.
  if (f.ckPeriodo) {
    inicial.setAsDate(*f.AbateInicial);
    final_.setAsDate(*f.AbateFinal);
  } else {
    inicial.clear();
    final_.clear();
  }
}

QStringList DescreveFiltrosReversa(const TFiltrosReversa& f, const QString& produtor, const QString& propriedade) {
  QStringList linhas;
  // For example, 42 with "Sede" gives "42 - Sede", and 42 without a description gives "42".
  const auto comDescricao = [](double n, const QString& descricao) {
    return descricao.isEmpty() ? Inteiro(n) : Inteiro(n) + QStringLiteral(" - ") + descricao;
  };
  if (!f.Sisbov.trimmed().isEmpty()) linhas << QStringLiteral("SISBOV: ") + f.Sisbov.trimmed();
  if (f.ckDataAbate && TemData(f.DataAbate)) {
    QString l = QStringLiteral("Data do Abate: ") + platform::formatShortDate(*f.DataAbate);
    // The sequence is written only inside the date's line, matching the check that it needs a
    // slaughter date.
    if (Ligado(f.Sequencia)) l += QStringLiteral("   Sequência: ") + Inteiro(*f.Sequencia);
    linhas << l;
  }
  if (Ligado(f.Produtor)) linhas << QStringLiteral("Produtor: ") + comDescricao(*f.Produtor, produtor);
  if (Ligado(f.Propriedade)) linhas << QStringLiteral("Propriedade: ") + comDescricao(*f.Propriedade, propriedade);
  if (f.ckPeriodo && TemData(f.AbateInicial) && TemData(f.AbateFinal))
    linhas << QStringLiteral("Período de Abate: ") + platform::formatShortDate(*f.AbateInicial) +
                  QStringLiteral(" à ") + platform::formatShortDate(*f.AbateFinal);
  return linhas;
}
