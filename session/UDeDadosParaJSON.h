#pragma once
// Vocabulary of the exchange with the outside traceability service: eight
// tables that map data-set column names to the field names of the service's
// JSON documents and to the kind of value each field carries. The tables are
// built when the module loads and released when it unloads; nothing in the
// module reads them.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

enum class TJSONTipoCampo : int {
  tpString = 0,
  tpNumeric = 1,
  tpInteger = 2,
  tpBoolean = 3,
  tpDate = 4,
  tpDateTime = 5,
  tpMoney = 6,
};

// One mapping entry.
class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                   TJSONTipoCampo ATipoDoCampoJSon)
      : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon) {}

  const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  void SetNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
  const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
  void SetNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

 private:
  QString FNomeColunaDataSet;
  QString FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// An unsorted list of name/entry pairs that owns its entries and keeps
// duplicate names in the order they were added. Names compare without regard
// to letter case, as in the platform's default string list.
class TListaDeDadosParaJSON {
 public:
  void Add(const QString& nome, std::unique_ptr<TDeDadosParaJSON> entrada);
  int Count() const { return static_cast<int>(itens_.size()); }
  const QString& Nome(int i) const { return itens_.at(i).first; }
  TDeDadosParaJSON* Objeto(int i) const { return itens_.at(i).second.get(); }
  // Index of the first entry of that name, or -1.
  int IndexOf(const QString& nome) const;
  // The first entry of that name, or nullptr.
  TDeDadosParaJSON* Procura(const QString& nome) const;
  // Releases every entry, one by one; a failure with one entry does not stop
  // the release of the others. Returns the number of entries that failed.
  int Liberar();

 private:
  std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The module-wide tables; null before the load and after the unload.
extern TListaDeDadosParaJSON* CamposLoteAbate;
extern TListaDeDadosParaJSON* CamposNotaFiscalProdutor;
extern TListaDeDadosParaJSON* CamposClassificacaoCarcaca;
extern TListaDeDadosParaJSON* CamposCarcacaPesoLote;
extern TListaDeDadosParaJSON* CamposCarcacaPeso;
extern TListaDeDadosParaJSON* CamposCarcacaLote;
extern TListaDeDadosParaJSON* CamposLoteFornecedor;
extern TListaDeDadosParaJSON* CamposLadoCarcaca;

// Builds the eight tables, in their order, entry by entry (the unit's
// initialisation, run at load before the library's own start-up).
void InicializaDeDadosParaJSON();
// Releases every table and clears its reference (run at unload).
void FinalizaDeDadosParaJSON();
