/*
 * Checks the global tables that pair data-set columns with API column names and JSON types. The
 * tables exist only between InicializaDeDadosParaJSON and FinalizaDeDadosParaJSON, so the fixture
 * brackets its tests with the two calls. The tests then read the tables by position and by name,
 * and a separate lifecycle test makes the calls itself to see what release leaves behind.
 */
#include <gtest/gtest.h>

#include "session/UDeDadosParaJSON.h"

namespace {
class FieldMap : public ::testing::Test {
 protected:
  void SetUp() override { InicializaDeDadosParaJSON(); }
  void TearDown() override { FinalizaDeDadosParaJSON(); }
};
}  // namespace

// The counts pin the size of each table, so adding or removing an entry means changing the number
// here too.
TEST_F(FieldMap, TablesAndTheirSizes) {
  struct Case { TListaDeDadosParaJSON* table; int count; } cases[] = {
      {CamposLoteAbate, 36},         {CamposNotaFiscalProdutor, 3}, {CamposClassificacaoCarcaca, 23},
      {CamposCarcacaPesoLote, 5},    {CamposCarcacaPeso, 4},        {CamposCarcacaLote, 4},
      {CamposLoteFornecedor, 8},     {CamposLadoCarcaca, 4},
  };
  for (const auto& c : cases) {
    // Stops the test before a missing table is dereferenced.
    ASSERT_NE(c.table, nullptr);
    EXPECT_EQ(c.table->Count(), c.count);
    for (int i = 0; i < c.table->Count(); ++i)  // the name is the entry's data-set column
      EXPECT_EQ(c.table->Nome(i), c.table->Objeto(i)->NomeColunaDataSet());
  }
}

// Names need not be unique within a table: Procura and IndexOf give the first match, and a name
// that is not there gives a null pointer.
TEST_F(FieldMap, LookupFindsTheFirstEntryOfAName) {
  TDeDadosParaJSON* abate = CamposLoteAbate->Procura("DATA_ABATE");
  ASSERT_NE(abate, nullptr);
  EXPECT_EQ(abate->NomeColunaAPI(), QString("dt_abate"));
  EXPECT_EQ(abate->TipoDoCampoJSON(), TJSONTipoCampo::tpDate);

  // Five entries carry the one-blank name; the first is faz_num_lar_lau.
  EXPECT_EQ(CamposLoteAbate->IndexOf(" "), 6);
  EXPECT_EQ(CamposLoteAbate->Procura(" ")->NomeColunaAPI(), QString("faz_num_lar_lau"));
  int blanks = 0;
  for (int i = 0; i < CamposLoteAbate->Count(); ++i) blanks += CamposLoteAbate->Nome(i) == " ";
  EXPECT_EQ(blanks, 5);

  // The weight and lot tables each lack the other's column, while the combined table has the lot
  // column.
  EXPECT_EQ(CamposCarcacaPeso->Procura("ID_LOTE_ECOTRACE"), nullptr);
  EXPECT_EQ(CamposCarcacaLote->Procura("PESO"), nullptr);
  EXPECT_EQ(CamposCarcacaPesoLote->Procura("ID_LOTE_ECOTRACE")->NomeColunaAPI(), QString("in_nr_lote_abate"));
}

// Positions count from 0, so entry 35 is the last of the 36 in CamposLoteAbate and entry 22 the
// last of the 23 in CamposClassificacaoCarcaca.
TEST_F(FieldMap, OrderAndKindsAreKept) {
  const char* expected[] = {"in_dt_abate", "in_nr_sequencial", "in_nr_lote_abate", "in_nr_lado"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CamposLadoCarcaca->Objeto(i)->NomeColunaAPI(), QString(expected[i]));
  EXPECT_EQ(CamposLoteAbate->Objeto(0)->NomeColunaDataSet(), QString("NUMERO_ORDEM_PRODUCAO"));
  EXPECT_EQ(CamposLoteAbate->Objeto(35)->NomeColunaAPI(), QString("id_monitoramento"));
  EXPECT_EQ(CamposLoteAbate->Procura("QUANTIDADE")->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
  EXPECT_EQ(CamposClassificacaoCarcaca->Procura("id_destino_mercado")->TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
  EXPECT_EQ(CamposClassificacaoCarcaca->Objeto(22)->NomeColunaAPI(), QString("in_cod_barra_ind"));
}

// Uses no fixture, because it has to look at the pointers after the release.
TEST(FieldMapLifecycle, ReleaseClearsEveryReference) {
  InicializaDeDadosParaJSON();
  FinalizaDeDadosParaJSON();
  for (TListaDeDadosParaJSON* t : {CamposLoteAbate, CamposNotaFiscalProdutor, CamposClassificacaoCarcaca,
                                   CamposCarcacaPesoLote, CamposCarcacaPeso, CamposCarcacaLote,
                                   CamposLoteFornecedor, CamposLadoCarcaca})
    EXPECT_EQ(t, nullptr);
  FinalizaDeDadosParaJSON();  // a second release is harmless
}
