#pragma once
// The tally of the traceability check: from the weighings in scope, as
// SqlConferenciaPesagens classifies them, and the boxes that
// SqlConferenciaCaixas finds, the balance per production order and product
// and in all, and the four lists the check prints.
//
// Every weighing in scope lands in exactly one of printed once, printed more
// than once (counted once, with how many times) and not printed, so that in
// scope = once + more than once + not printed, by count and by weight. The
// "report" count and weight are those of the rows the report prints: each
// weighing as many times as it is printed.
#include <QString>
#include <vector>

#include "platform/Value.h"

namespace data {
class ClientDataSet;
}

struct TContagem {
  int pesagens = 0;
  double peso = 0;
  void soma(double p, int vezes = 1) {
    pesagens += vezes;
    peso += p * vezes;
  }
};

// A line of the balance: one production order and product, or the total.
struct TBalancoConferencia {
  platform::Value ordem, descricaoLinha, codigoProduto, descricaoProduto;
  TContagem escopo, umaVez, maisDeUmaVez, naoImpressas, relatorio;
};

// A weighing of the lists: not printed (with its reason) or printed more
// than once (with the branches that print it).
struct TPesagemConferida {
  platform::Value ordem, codigoProduto, descricaoProduto, caixa, etiqueta, dataAbate, sequencia, numeroDia;
  double peso = 0;
  int vezes = 0;
  QString ramos;
  int codMotivo = 0;  // 0 for a printed weighing
  QString motivo, falta;
};

// An animal's carcass half with more than one chamber-opening row.
struct TAberturaRepetida {
  platform::Value registro, dataAbate, sequencia, numeroDia;
  QString banda;
  int aberturas = 0;  // chamber-opening rows of the half
  int pesagens = 0;   // weighings in scope of the half
  int impressas = 0;  // of those, printed by branch 1 or 2: each makes the report fail
};

// A box of a production order of the balance that the box section leaves out.
struct TCaixaFora {
  platform::Value ordem, caixa, camara, pallet, endereco;
  QString falta;
};

struct TApuracaoConferencia {
  std::vector<TBalancoConferencia> balanco;  // by production order, then product code
  TBalancoConferencia total;
  std::vector<TPesagemConferida> naoImpressas;  // by reason, then order, product, box, label
  std::vector<TPesagemConferida> maisDeUmaVez;  // by order, product, box, label
  std::vector<TAberturaRepetida> aberturas;     // by slaughter date, sequence, half
  std::vector<TCaixaFora> caixas;               // by order, box
};

// Reads the visible rows of both open data sets: call it before a local
// filter narrows them.
TApuracaoConferencia ApuraConferencia(const data::ClientDataSet& pesagens, const data::ClientDataSet& caixas);
