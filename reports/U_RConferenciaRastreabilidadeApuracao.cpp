/*
 * Turns two open client data sets into the balance and the lists of the check, all in memory.
 * ApuraConferencia makes one pass over the weighings: each row is read into a struct, added to the
 * current balance line and to the total, and copied to the lists it belongs to. The same pass
 * collects the order numbers, which then decide which boxes are kept. Values are read by row
 * position through column indexes looked up beforehand. The balance relies on the weighings
 * arriving sorted by order and product, since nothing here sorts them.
 */
#include "reports/U_RConferenciaRastreabilidadeApuracao.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "data_access/ClientDataSet.h"

using platform::Value;

namespace {

// The rows of a client data set by position, fields by name.
class Linhas {
 public:
  // Keeps a reference, so the data set must outlive this object.
  explicit Linhas(const data::ClientDataSet& cds) : cds_(cds) {}
  int total() const { return cds_.recordCount(); }
  int campo(const char* nome) const { return cds_.fieldByName(QString::fromLatin1(nome)).index(); }
  Value valor(int linha, int campo) const { return cds_.valueAt(linha, campo); }

 private:
  const data::ClientDataSet& cds_;
};

// The columns of SqlConferenciaPesagens that the tally reads.
struct CamposPesagem {
  // Looks up each index by name once, so that the loop over the rows does not search by name for
  // every value.
  explicit CamposPesagem(const Linhas& l)
      : ordem(l.campo("ORDEM_PRODUCAO")),
        linha(l.campo("DESCRICAO_LINHA")),
        produto(l.campo("CODIGO_PRODUTO")),
        descricao(l.campo("DESCRICAO_PRODUTO")),
        caixa(l.campo("NUMERO_CAIXA")),
        etiqueta(l.campo("ETIQUETA")),
        lado(l.campo("LADO")),
        peso(l.campo("PESO")),
        registro(l.campo("ID_REGISTRO_ABATE")),
        data(l.campo("DATA_ABATE")),
        sequencia(l.campo("SEQUENCIA_ABATE")),
        dia(l.campo("NUMERO_DIA")),
        ramo1(l.campo("RAMO1")),
        ramo2(l.campo("RAMO2")),
        vezes(l.campo("VEZES")),
        ramos(l.campo("RAMOS")),
        aberturas(l.campo("ABERTURAS")),
        codMotivo(l.campo("COD_MOTIVO")),
        motivo(l.campo("MOTIVO")),
        falta(l.campo("FALTA")) {}
  int ordem, linha, produto, descricao, caixa, etiqueta, lado, peso, registro, data, sequencia, dia, ramo1, ramo2,
      vezes, ramos, aberturas, codMotivo, motivo, falta;
};

TPesagemConferida Pesagem(const Linhas& l, const CamposPesagem& c, int i) {
  TPesagemConferida p;
  p.ordem = l.valor(i, c.ordem);
  p.codigoProduto = l.valor(i, c.produto);
  p.descricaoProduto = l.valor(i, c.descricao);
  p.caixa = l.valor(i, c.caixa);
  p.etiqueta = l.valor(i, c.etiqueta);
  p.dataAbate = l.valor(i, c.data);
  p.sequencia = l.valor(i, c.sequencia);
  p.numeroDia = l.valor(i, c.dia);
  p.peso = l.valor(i, c.peso).toFloat();
  p.vezes = static_cast<int>(l.valor(i, c.vezes).toInt());
  p.ramos = l.valor(i, c.ramos).toText();
  p.codMotivo = static_cast<int>(l.valor(i, c.codMotivo).toInt());
  p.motivo = l.valor(i, c.motivo).toText();
  p.falta = l.valor(i, c.falta).toText();
  return p;
}

// A weight of 10 with vezes 2 adds 1 and 10 to escopo and to maisDeUmaVez, but 2 and 20 to
// relatorio; with vezes 0 relatorio stays as it was.
void Soma(TBalancoConferencia& b, const TPesagemConferida& p) {
  b.escopo.soma(p.peso);
  if (p.vezes == 0) b.naoImpressas.soma(p.peso);
  else if (p.vezes == 1) b.umaVez.soma(p.peso);
  else b.maisDeUmaVez.soma(p.peso);
  b.relatorio.soma(p.peso, p.vezes);
}

// A null slaughter date or sequence sorts last, as the database sorts it.
std::tuple<bool, double, bool, double, QString> ChaveAbertura(const TAberturaRepetida& a) {
  // false sorts before true, so the isNull flag ahead of each value decides first, whatever number
  // a null converts to.
  return {a.dataAbate.isNull(), a.dataAbate.toDateTime().days(), a.sequencia.isNull(), a.sequencia.toFloat(), a.banda};
}

}  // namespace

TApuracaoConferencia ApuraConferencia(const data::ClientDataSet& pesagens, const data::ClientDataSet& caixas) {
  TApuracaoConferencia a;
  const Linhas l(pesagens);
  const CamposPesagem c(l);
  std::map<std::pair<double, QString>, TAberturaRepetida> aberturas;
  std::set<double> ordens;
  for (int i = 0; i < l.total(); ++i) {
    const TPesagemConferida p = Pesagem(l, c, i);
    // The rows come by order and product: a new line of the balance starts
    // where either changes.
    if (a.balanco.empty() || !(a.balanco.back().ordem == p.ordem) ||
        !(a.balanco.back().codigoProduto == p.codigoProduto)) {
      TBalancoConferencia b;
      b.ordem = p.ordem;
      b.descricaoLinha = l.valor(i, c.linha);
      b.codigoProduto = p.codigoProduto;
      b.descricaoProduto = p.descricaoProduto;
      a.balanco.push_back(b);
      ordens.insert(p.ordem.toFloat());
    }
    Soma(a.balanco.back(), p);
    Soma(a.total, p);
    if (p.vezes == 0) a.naoImpressas.push_back(p);
    if (p.vezes > 1) a.maisDeUmaVez.push_back(p);
    if (l.valor(i, c.aberturas).toInt() > 1) {
      const QString banda = l.valor(i, c.lado).toText();
      TAberturaRepetida& r = aberturas[{l.valor(i, c.registro).toFloat(), banda}];
      // pesagens is 0 only in an entry the map has just created, because it is raised below for
      // every weighing; the data of the half thus comes from its first weighing.
      if (r.pesagens == 0) {
        r.registro = l.valor(i, c.registro);
        r.dataAbate = p.dataAbate;
        r.sequencia = p.sequencia;
        r.numeroDia = p.numeroDia;
        r.banda = banda;
        r.aberturas = static_cast<int>(l.valor(i, c.aberturas).toInt());
      }
      ++r.pesagens;
      // A weighing printed by both branches still counts once here.
      if (l.valor(i, c.ramo1).toInt() + l.valor(i, c.ramo2).toInt() > 0) ++r.impressas;
    }
  }
  // Stable, so weighings with the same codMotivo keep the order of the rows, which the data set
  // gives by order and product.
  std::stable_sort(a.naoImpressas.begin(), a.naoImpressas.end(),
                   [](const TPesagemConferida& x, const TPesagemConferida& y) { return x.codMotivo < y.codMotivo; });
  for (auto& [chave, r] : aberturas) a.aberturas.push_back(r);
  // The map delivers the halves by registro, so they are sorted again here; halves with equal keys
  // stay in registro order.
  std::stable_sort(a.aberturas.begin(), a.aberturas.end(),
                   [](const TAberturaRepetida& x, const TAberturaRepetida& y) { return ChaveAbertura(x) < ChaveAbertura(y); });

  // The boxes of the orders that the balance covers.
  const Linhas b(caixas);
  const int ordem = b.campo("ORDEM_PRODUCAO"), caixa = b.campo("NUMERO_CAIXA"), camara = b.campo("DESCRICAO_CAMARA"),
            pallet = b.campo("ID_PALLET"), endereco = b.campo("DESCRICAO_END_ALMOXARIFADO"), falta = b.campo("FALTA");
  for (int i = 0; i < b.total(); ++i) {
    // A box whose order has no weighing in the balance is skipped; with no weighings the set is
    // empty and so is the box list.
    if (!ordens.count(b.valor(i, ordem).toFloat())) continue;
    a.caixas.push_back({b.valor(i, ordem), b.valor(i, caixa), b.valor(i, camara), b.valor(i, pallet),
                        b.valor(i, endereco), b.valor(i, falta).toText()});
  }
  return a;
}
