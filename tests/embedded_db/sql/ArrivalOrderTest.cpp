// Ordered queries whose ties keep their arrival order through a hidden key:
// which queries get it, and that with it a sort on worker threads gives the
// rows of a sort on one thread.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "../SuiteFixture.h"
#include "PassFixture.h"
#include "embedded_db/sql/Translator.h"

using namespace testing_edb;

namespace {

TEST(ArrivalOrderPass, OnlyOrderedQueriesWithNothingElseSortingGetTheKey) {
  struct Case {
    const char* sql;
    bool keyed;
  };
  const Case cases[] = {
      {"select codigo_produto from kalmo_ven.produto order by descricao", true},
      {"select t.* from (select codigo_produto k from kalmo_ven.produto union all "
       "select codigo_produto from kalmo_ven.produto) t order by t.k", true},
      {"select codigo_produto from kalmo_ven.produto", false},                                  // nothing to order
      {"select distinct codigo_produto from kalmo_ven.produto order by 1", false},              // a key would undo DISTINCT
      {"select codigo_produto from kalmo_ven.produto union select 1 from dual order by 1", false},  // nor UNION
      {"select codigo_produto, count(*) from kalmo_ven.produto group by codigo_produto order by 2", false},
      {"select count(*) from kalmo_ven.produto order by 1", false},
      {"select codigo_produto from kalmo_ven.produto where rownum <= 2 order by 1", false},
      {"select row_number() over (order by descricao) from kalmo_ven.produto order by 1", false},
      {"select t.k from (select codigo_produto k from kalmo_ven.produto order by descricao) t order by t.k", false},
      {"select p.codigo_produto from kalmo_ven.produto p where p.codigo_produto in "
       "(select max(q.codigo_produto) from kalmo_ven.produto q group by q.descricao) order by 1", false},
  };
  for (const Case& c : cases) {
    // Through every pass: ROWNUM and the compound order run before it.
    embedded::StatementAst st = embedded::translate(QString::fromUtf8(c.sql), suiteCatalog(), {});
    EXPECT_EQ(st.query->arrivalKey, c.keyed) << c.sql;
  }
}

// Weighings whose order key (the product, of no index) ties in runs of
// thousands, each with a label wide enough that the sort fills several of
// SQLite's sorted runs: the rows of each order, in table order, carry peso
// 1, 2, 3, ...
class ArrivalOrderSort : public ::testing::Test {
 protected:
  static constexpr int kRows = 24000;
  void SetUp() override {
    db_ = emptyDatabase();
    db_->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
    sqlite3* h = db_->nativeHandle();
    // Runs of about 1 MB (the least SQLite uses), so that the sort has many.
    sqlite3_set_authorizer(h, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA cache_size = -1024", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray fill = QString(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO kalmo_pec__pesagem_desossa (sequencial_produto, peso, etiqueta_rastreabilidade) "
        "SELECT i % 3, i / 3 + 1, printf('%.200c', 'x') FROM n").arg(kRows - 1).toUtf8();
    ASSERT_EQ(sqlite3_exec(h, fill.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  }

  // "product:peso" of every row.
  QStringList sortedWith(int workers, const QString& sql) {
    db_->setSortWorkers(workers);
    auto st = db_->prepare(sql);
    EXPECT_EQ(st->columns().size(), 3u);  // the hidden key is no result column
    st->execute();
    QStringList out;
    while (st->next()) out << st->value(0).toText() + ":" + st->value(1).toText();
    return out;
  }

  std::unique_ptr<embedded::Database> db_;
};

TEST_F(ArrivalOrderSort, TiesComeInArrivalOrderOnWorkerThreads) {
  const QString single =
      "select d.sequencial_produto, d.peso, d.etiqueta_rastreabilidade from kalmo_pec.pesagem_desossa d "
      "order by d.sequencial_produto desc";
  QStringList expected;
  for (int order = 2; order >= 0; --order)
    for (int k = 1; k <= kRows / 3; ++k) expected << QString("%1:%2").arg(order).arg(k);
  EXPECT_EQ(sortedWith(0, single).join(',').toStdString(), expected.join(',').toStdString());
  EXPECT_EQ(sortedWith(3, single).join(',').toStdString(), expected.join(',').toStdString());

  // Two branches: among equal keys the first branch's rows, then the
  // second's, each in arrival order.
  const QString compound =
      "select t.* from (select d.sequencial_produto o, d.peso p, d.etiqueta_rastreabilidade e "
      "from kalmo_pec.pesagem_desossa d where d.peso > 4000 union all "
      "select d.sequencial_produto, d.peso, d.etiqueta_rastreabilidade from kalmo_pec.pesagem_desossa d "
      "where d.peso <= 4000) t order by t.o";
  QStringList merged;
  for (int order = 0; order <= 2; ++order) {
    for (int k = 4001; k <= kRows / 3; ++k) merged << QString("%1:%2").arg(order).arg(k);
    for (int k = 1; k <= 4000; ++k) merged << QString("%1:%2").arg(order).arg(k);
  }
  EXPECT_EQ(sortedWith(0, compound).join(',').toStdString(), merged.join(',').toStdString());
  EXPECT_EQ(sortedWith(3, compound).join(',').toStdString(), merged.join(',').toStdString());
}

}  // namespace
