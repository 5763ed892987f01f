// Folding of the filters that null or zero parameters switch off: a folded
// statement gives the rows of the unfolded one. The cases are those where it
// did not (found by fuzzing folded against unfolded runs).
#include <gtest/gtest.h>

#include "SuiteFixture.h"

using namespace testing_edb;
using platform::Value;

namespace {

QString outcome(embedded::Database& db, const QString& sql, const QList<std::pair<QString, Value>>& parameters,
                bool folding) {
  auto st = db.prepare(sql);
  st->setFolding(folding);
  for (const auto& [name, value] : parameters) st->bind(name, value);
  try {
    st->execute();
    return rows(*st).join('\n');
  } catch (const platform::DatabaseError& e) {
    return e.message();
  }
}

TEST(Folding, FoldedAndUnfoldedGiveTheSameRows) {
  const struct {
    const char* sql;
    QList<std::pair<QString, Value>> parameters;
    const char* rows;
  } cases[] = {
      // nvl of a whole number folds to the number, which SQLite would read
      // as the position of a result column in GROUP BY and ORDER BY.
      {"select nvl(7001, p.codigo_produto), count(*) from kalmo_ven.produto p "
       "where p.sequencial_produto = nvl(:p, p.sequencial_produto) group by nvl(7001, p.codigo_produto)",
       {{"p", Value()}},
       "7001|2"},
      {"select p.descricao from kalmo_ven.produto p where p.sequencial_produto = nvl(:p, p.sequencial_produto) "
       "order by decode(:p, null, 9, p.codigo_produto), p.descricao",
       {{"p", Value()}},
       "Alcatra\nPicanha"},
      // nvl of a null parameter folds to the column, whose affinity would
      // turn the number compared with it into a text.
      {"select count(*) from kalmo_pec.pesagem_desossa pd where :n > nvl(:t, pd.etiqueta_rastreabilidade)",
       {{"n", Value(5)}, {"t", Value()}},
       "0"},
  };
  auto db = fixtureDatabase();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(outcome(*db, c.sql, c.parameters, false).toStdString(), c.rows);
    EXPECT_EQ(outcome(*db, c.sql, c.parameters, true).toStdString(), c.rows);
  }
}

}  // namespace
