// The recall statement on the recall fixture (see ReversaFixture.h), run
// verbatim by the embedded database with its parameters bound by name.
#include <gtest/gtest.h>

#include "embedded_db/server/Statement.h"
#include "platform/DateTime.h"
#include "reports/U_RRastreabilidadeReversaSQL.h"
#include "tests/reports/ReversaFixture.h"

using platform::Value;

namespace {

Value dia(int y, int m, int d) { return Value(platform::DateTime::fromDate(QDate(y, m, d))); }

struct Filtro {
  const char* nome;
  const char* parametro;
  Value valor;
};

// Runs the statement with the given parameters (the others null) and returns
// its rows as "order|box|chamber|address|pallet|product|weighings|weight|animals".
QStringList caixas(embedded::Database& db, const std::vector<std::pair<const char*, Value>>& parametros) {
  // The statement is kept as a list of lines, so it is joined before it is prepared.
  auto st = db.prepare(reports::SqlRastreabilidadeReversa().join('\n'));
  // Null turns a filter off, so all are cleared before the given ones are bound.
  for (const QString& nome : st->parameterNames()) st->bind(nome, Value());
  for (const auto& [nome, valor] : parametros) st->bind(QString::fromLatin1(nome), valor);
  st->execute();
  QStringList linhas;
  const char* const colunas[] = {"ORDEM_PRODUCAO", "NUMERO_CAIXA", "DESCRICAO_CAMARA", "DESCRICAO_END_ALMOXARIFADO",
                                 "ID_PALLET",      "CODIGO_PRODUTO", "PESAGENS",       "PESO",
                                 "ANIMAIS"};
  // Positions are looked up by name, so the cells keep the order of colunas whatever the order of
  // the select list.
  std::vector<int> indices;
  for (const char* c : colunas) {
    int i = 0;
    while (i < static_cast<int>(st->columns().size()) && st->columns()[i].name != QLatin1String(c)) ++i;
    EXPECT_LT(i, static_cast<int>(st->columns().size())) << c;
    indices.push_back(i);
  }
  while (st->next()) {
    QStringList celulas;
    // A null cell becomes empty text, so box 7004, which has no chamber, address or pallet, starts
    // "101|7004||||502|".
    for (int i : indices) celulas << st->value(i).toText();
    linhas << celulas.join('|');
  }
  return linhas;
}

// The rows are compared as an ordered list, so the cases also fix the order in which the statement
// returns the boxes.
TEST(RastreabilidadeReversaSQL, ListsExactlyTheBoxesOfEachFilterKind) {
  auto db = reversa_test::bancoReversa();
  struct Caso {
    const char* filtro;
    std::vector<std::pair<const char*, Value>> parametros;
    QStringList esperado;
  };
  // The first six cells of a box are the same whichever filter finds it. A case appends weighings,
  // weight and animals: box 7002 ends in "1|8|105001" for A alone and in "2|17|105001, 105002"
  // when B's 9 kg joins A's 8.
  const QString caixa7001 = "100|7001|Câmara 1|Rua A-01|1|501|";
  const QString caixa7002 = "100|7002|Câmara 1|Rua A-01|1|502|";
  const QString caixa7003 = "101|7003|Câmara 2|||501|";
  const QString caixa7004 = "101|7004||||502|";
  // Weights cover only the weighings that match. Producer 1 gives box 7003 11 kg, 6 of A and 5 of
  // C; adding document 105001 leaves A's 6. That pair also leaves out box 7004, whose received
  // item bears the document but has no producer. Animal C has no document, so it is named by
  // slaughter date and sequence. Box 7005 is expected nowhere, though A lies in it.
  const std::vector<Caso> casos = {
      {"document number: the animal's boxes and the received item's box; B's weighing in 7002 is not counted",
       {{"numero_dia", QStringLiteral("105001")}},
       {caixa7001 + "2|21.75|105001", caixa7002 + "1|8|105001", caixa7003 + "1|6|105001", caixa7004 + "2|8|105001"}},
      {"slaughter date: A and B, each listed once in the box they share",
       {{"data_abate", dia(2024, 3, 4)}},
       {caixa7001 + "2|21.75|105001", caixa7002 + "2|17|105001, 105002", caixa7003 + "1|6|105001"}},
      {"slaughter date and sequence: B alone",
       {{"data_abate", dia(2024, 3, 4)}, {"sequencia_abate", 4.0}},
       {caixa7002 + "1|9|105002"}},
      {"producer: A by its invoice, C by its purchase order",
       {{"produtor", 1.0}},
       {caixa7001 + "2|21.75|105001", caixa7002 + "1|8|105001", caixa7003 + "2|11|105001, Abate 05/03/2024 seq. 1"}},
      {"farm", {{"propriedade", 2.0}}, {caixa7002 + "1|9|105002"}},
      {"slaughter period, both days included",
       {{"abate_inicial", dia(2024, 2, 28)}, {"abate_final", dia(2024, 3, 4)}},
       {caixa7001 + "2|21.75|105001", caixa7002 + "2|17|105001, 105002", caixa7003 + "1|6|105001",
        caixa7004 + "2|8|105001"}},
      {"period of one day", {{"abate_inicial", dia(2024, 3, 5)}, {"abate_final", dia(2024, 3, 5)}},
       {caixa7003 + "1|5|Abate 05/03/2024 seq. 1"}},
      {"filters combine", {{"produtor", 1.0}, {"numero_dia", QStringLiteral("105001")}},
       {caixa7001 + "2|21.75|105001", caixa7002 + "1|8|105001", caixa7003 + "1|6|105001"}},
      {"an unknown number finds nothing", {{"numero_dia", QStringLiteral("999999")}}, {}},
      {"quotes and SQL in the number are data", {{"numero_dia", QStringLiteral("105001' or '1'='1")}}, {}},
      {"a producer 0 is no producer filter", {{"produtor", 0.0}, {"data_abate", dia(2024, 3, 4)}, {"sequencia_abate", 4.0}},
       {caixa7002 + "1|9|105002"}},
  };
  for (const Caso& caso : casos) {
    // An exception is recorded against its own case, so the remaining filters still run.
    try {
      EXPECT_EQ(caixas(*db, caso.parametros), caso.esperado) << caso.filtro;
    } catch (const std::exception& e) {
      ADD_FAILURE() << caso.filtro << ": " << e.what();
    }
  }
}

// In SQL a comparison with a null column is not true even when the parameter is null as well. A
// filter that is off therefore has to let such rows through explicitly, or they would vanish from
// searches that do not ask about that column.
TEST(RastreabilidadeReversaSQL, AFilterThatIsOffKeepsWeighingsWithNullsInItsColumn) {
  auto db = reversa_test::bancoReversa();
  // An animal without a slaughter sequence and a received item without a
  // document number are still found by their producer or their date.
  db->execute("update kalmo_pec.registro_abate set sequencia_abate = null where id_registro_abate = 3");
  // No where clause is needed, as the fixture has a single received item.
  db->execute("update kalmo_pcp.recepcao_item_rastreado set dia = null, sequencia_abate = null");
  // Only the row of box 7003 is kept. Its 11 kg show that C's 5 kg still count beside A's 6; C's
  // name ends after "seq. " because its sequence is null.
  EXPECT_EQ(caixas(*db, {{"produtor", 1.0}}).filter("|7003|").join(';'),
            "101|7003|Câmara 2|||501|2|11|105001, Abate 05/03/2024 seq. ");
  // Without its document number the received item is named by its date, again with nothing after
  // "seq. ". Its two weighings, 4.5 and 3.5, make the 8 kg.
  EXPECT_EQ(caixas(*db, {{"data_abate", dia(2024, 2, 28)}}), QStringList{"101|7004||||502|2|8|Abate 28/02/2024 seq. "});
}

}  // namespace
