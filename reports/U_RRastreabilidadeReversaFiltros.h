#pragma once
// The filters of the recall trace "Rastreabilidade Reversa" and their checks,
// shared by its window and the batch export so that both accept and refuse
// the same filters with the same messages.
//
// AplicaFiltrosReversa sets the parameters of the recall statement (see
// U_RRastreabilidadeReversaSQL.h), checking in this order:
//   slaughter date ticked, none  "Por favor informe a Data de Abate corretamente!"
//   sequence below 0             "Por favor informe a Sequência de Abate corretamente!"
//   sequence without the date    "Por favor informe a Data de Abate da Sequência de Abate!"
//   producer below 0             "Por favor informe o Produtor corretamente!"
//   farm below 0                 "Por favor informe a Propriedade corretamente!"
//   period ticked, no first day  "Por favor informe a Data Inicial de Abate corretamente!"
//   period ticked, no last day   "Por favor informe a Data Final de Abate corretamente!"
//   last day before the first    "Data Inicial de Abate maior que a Data Final!"
//   no filter at all             kSemFiltro
// The first failed check throws EFiltroRecusado; no statement runs then.
// The identification number is taken trimmed of blanks; an empty one, a
// sequence, producer or farm of 0 is no filter.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/DateTime.h"
#include "reports/U_RRastreabilidadeDesossaFiltros.h"

namespace data {
class Query;
}

inline const char* const kSemFiltro =
    "Por favor informe ao menos um filtro: SISBOV, Data do Abate, Produtor, Propriedade ou Período de Abate!";

struct TFiltrosReversa {
  QString Sisbov;  // the identification document number
  bool ckDataAbate = false;
  std::optional<platform::DateTime> DataAbate;
  std::optional<double> Sequencia;  // nothing or 0: every sequence
  std::optional<double> Produtor;   // kalmo_ven.entidade.id_entidade
  std::optional<double> Propriedade;
  bool ckPeriodo = false;
  std::optional<platform::DateTime> AbateInicial;
  std::optional<platform::DateTime> AbateFinal;
};

void AplicaFiltrosReversa(data::Query& query, const TFiltrosReversa& filtros);

// The filters as the report's header restates them, one line each (only
// the filters that are on). The producer's and the farm's descriptions go
// beside their numbers when given.
QStringList DescreveFiltrosReversa(const TFiltrosReversa& filtros, const QString& produtor = {},
                                   const QString& propriedade = {});
