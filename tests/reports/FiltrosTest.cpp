// The checks of the report's filters and the parameters they set on the
// report query, in the order the report window runs them.
#include <QDate>
#include <gtest/gtest.h>

#include "data_access/Query.h"
#include "reports/U_RRastreabilidadeDesossaFiltros.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

using platform::DateTime;
using platform::Value;

namespace {

// Day d of March 2024 with no time of day, so the cases below compare by day number alone: dia(1)
// comes before dia(2).
DateTime dia(int d) { return DateTime::fromDate(QDate(2024, 3, d)); }

// The parameters as "name=value" texts ("null" for null).
QStringList parametros(data::Query& q) {
  // The list comes out in the order of the names below, whatever order the query holds its
  // parameters in; the tests compare by position, so a name added or moved here changes their
  // expected lists. A null reads "null" and a zero "0", which keeps an unticked box filter apart
  // from box 0.
  QStringList out;
  for (const char* n : {"linha_producao", "ordem_producao", "data_producao_inicial", "data_producao_final",
                        "data_abate", "numero_caixa"}) {
    const Value v = q.paramByName(n).value();
    out << QStringLiteral("%1=%2").arg(n, v.isNull() ? QStringLiteral("null") : v.toText());
  }
  return out;
}

}  // namespace

TEST(Filtros, ChecksRunInOrderAndTheFirstFailureStopsWithItsMessage) {
  // Starting point of every case: all three filters ticked and filled in, so the refusal comes
  // from what muda changes. The case that clears the final date also sets box -1; expecting the
  // date message there shows that the dates are checked before the box.
  TFiltrosRastreabilidade todos;
  todos.Linha = 10;
  todos.Ordem = 100;
  todos.ckDataProducao = true;
  todos.DataProdInicial = dia(1);
  todos.DataProdFinal = dia(5);
  todos.ckDataAbate = true;
  todos.DataAbate = dia(4);
  todos.ckNumeroCaixa = true;
  todos.NumeroCaixa = 12;

  const struct {
    const char* caso;
    std::function<void(TFiltrosRastreabilidade&)> muda;
    const char* mensagem;
  } casos[] = {
      {"no initial date", [](auto& f) { f.DataProdInicial.reset(); }, "Por favor informe a Data Inicial de Produção corretamente!"},
      {"a date below zero is no date", [](auto& f) { f.DataProdInicial = DateTime(-1); },
       "Por favor informe a Data Inicial de Produção corretamente!"},
      {"no final date, and no box", [](auto& f) { f.DataProdFinal.reset(); f.NumeroCaixa = -1; },
       "Por favor informe a Data Final de Produção corretamente!"},
      {"final before initial", [](auto& f) { f.DataProdFinal = dia(1); f.DataProdInicial = dia(2); },
       "Data Inicial de Produção maior que a Data Final!"},
      {"no slaughter date", [](auto& f) { f.DataAbate.reset(); }, "Por favor informe a Data de Abate corretamente!"},
      {"negative box", [](auto& f) { f.NumeroCaixa = -1; }, "Por favor informe o Número da Caixa corretamente!"},
      {"box that is not a number", [](auto& f) { f.NumeroCaixa.reset(); },
       "Por favor informe o Número da Caixa corretamente!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A fresh copy and a fresh query for each case, so neither a changed filter nor a parameter
    // set by the previous case can carry over.
    TFiltrosRastreabilidade f = todos;
    c.muda(f);
    data::Query q;
    q.setSql(reports::SqlRelatorio());
    try {
      AplicaFiltros(q, f);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const EFiltroRecusado& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    // Line and order are set before any check.
    EXPECT_EQ(parametros(q).mid(0, 2), (QStringList{"linha_producao=10", "ordem_producao=100"}));
  }
}

TEST(Filtros, TickedFiltersSendTheirValuesAndUntickedOnesNull) {
  data::Query q;
  q.setSql(reports::SqlRelatorio());
  // Ordem is left unset and is expected as 0, not null: line and order have no tick of their own.
  TFiltrosRastreabilidade f;
  f.Linha = 11;
  f.ckDataProducao = true;
  f.DataProdInicial = f.DataProdFinal = DateTime(dia(5).days() + 0.75);  // equal days pass; the time goes
  f.ckNumeroCaixa = true;
  f.NumeroCaixa = 0;  // no box filter, sent as 0
  f.DataAbate = dia(4);  // not ticked: ignored
  AplicaFiltros(q, f);
  // Built from midnight of the 5th, while the filter holds 18:00 (0.75 of a day); the texts match
  // only if the time was dropped.
  const QString d5 = Value(dia(5)).toText();
  EXPECT_EQ(parametros(q), (QStringList{"linha_producao=11", "ordem_producao=0", "data_producao_inicial=" + d5,
                                        "data_producao_final=" + d5, "data_abate=null", "numero_caixa=0"}));

  // A second run with the filters off clears what the first one set.
  AplicaFiltros(q, TFiltrosRastreabilidade());
  // The same query is used again, so the dates must go from the 5th to null and the box from 0 to
  // null.
  EXPECT_EQ(parametros(q), (QStringList{"linha_producao=0", "ordem_producao=0", "data_producao_inicial=null",
                                        "data_producao_final=null", "data_abate=null", "numero_caixa=null"}));
}
