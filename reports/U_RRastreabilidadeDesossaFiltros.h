#pragma once
// The filters of the deboning traceability report and their checks: the one
// piece of code that both the report window's Visualiza / Imprime and the
// batch export run, so that both accept and refuse the same filters with the
// same messages.
//
// AplicaFiltros sets the parameters of Q_Relatorio in the window's order,
// checking each optional filter as it comes:
//   linha_producao, ordem_producao           always (0 turns a filter off)
//   data_producao_inicial / _final           the period when ticked, else null:
//     no initial date    "Por favor informe a Data Inicial de Produção corretamente!"
//     no final date      "Por favor informe a Data Final de Produção corretamente!"
//     final < initial    "Data Inicial de Produção maior que a Data Final!"
//   data_abate                               the date when ticked, else null:
//     no date            "Por favor informe a Data de Abate corretamente!"
//   numero_caixa                             the number when ticked, else null:
//     below 0 (or none)  "Por favor informe o Número da Caixa corretamente!"
// The first failed check throws EFiltroRecusado with its message; the
// parameters set before it stay on the query.
#include <optional>

#include "platform/DateTime.h"
#include "platform/Errors.h"

namespace data {
class Connection;
class Query;
}

// A filter the report refuses to run with; message() is the text for the user.
class EFiltroRecusado : public platform::Error {
 public:
  using platform::Error::Error;
};

struct TFiltrosRastreabilidade {
  double Linha = 0;  // the chosen production line's id
  double Ordem = 0;  // the production order; 0 = every order
  // Each optional filter: whether its check box is ticked, and what its edit
  // holds (nothing, or a date below zero, reads as "no date").
  bool ckDataProducao = false;
  std::optional<platform::DateTime> DataProdInicial;
  std::optional<platform::DateTime> DataProdFinal;
  bool ckDataAbate = false;
  std::optional<platform::DateTime> DataAbate;
  bool ckNumeroCaixa = false;
  std::optional<double> NumeroCaixa;  // nothing when the text is not a number
};

void AplicaFiltros(data::Query& Q_Relatorio, const TFiltrosRastreabilidade& filtros);

// What a run without the window checks first, so that it runs no more than
// the window offers: the line must be one of the window's line list (the
// statement of Q_Linha on the connection: the active lines of the companies
// the account may see), else EFiltroRecusado names it; line 0, every line of
// every company, which the window never offers while the account has lines,
// is refused likewise. Database errors reach the caller.
void ConfereLinhaDaLista(data::Connection* conexao, double linha);
