// An ordered UNION ALL whose branches run side by side on helper
// connections: the rows and the error of the compound run alone, and the
// compound run alone whenever the branches could not read the same data.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include "SuiteFixture.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"

using namespace testing_edb;

namespace {

// Three branches over the same weighings: keys with nulls and ties, a text
// key in descending order among them.
const char* const kCompound =
    "select t.* from (select d.sequencial_produto o, d.peso p, d.etiqueta_rastreabilidade e "
    "from kalmo_pec.pesagem_desossa d where d.peso < 100 "
    "union all select d.sequencial_produto, d.peso, d.etiqueta_rastreabilidade "
    "from kalmo_pec.pesagem_desossa d where d.peso >= 100 "
    "union all select d.sequencial_produto, d.peso + 1000, 'x' || d.etiqueta_rastreabilidade "
    "from kalmo_pec.pesagem_desossa d where mod(d.peso, 3) = 0) t order by t.o, t.e desc";

class BranchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("suite.db");
    writeFixtureFile(path_);
    db_ = open();
    db_->execute("delete from kalmo_pec.pesagem_desossa");
    for (int i = 0; i < 300; ++i)
      db_->execute(QString("insert into kalmo_pec.pesagem_desossa (sequencial_produto, peso, etiqueta_rastreabilidade) "
                           "values (%1, %2, 'L%3')")
                       .arg(i % 7 == 0 ? QString("null") : QString::number(i % 5))
                       .arg(i)
                       .arg(i % 4));
  }

  std::unique_ptr<embedded::Database> open() {
    auto db = embedded::Database::open(path_, kUser, kPassword);
    db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
    // Every run steps SQLite: none is served from the last one's rows.
    db->setResultCaching(false);
    return db;
  }

  // The rows of the statement, and whether its branches ran side by side.
  QStringList run(embedded::Database& db, int workers, const char* sql, bool* sideBySide = nullptr) {
    db.setSortWorkers(workers);
    auto st = db.prepare(sql);
    st->execute();
    QStringList out = rows(*st);
    if (sideBySide) *sideBySide = st->ranBranches();
    return out;
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<embedded::Database> db_;
};

TEST_F(BranchRun, GivesTheRowsOfTheCompoundRunAlone) {
  bool alone = true, sideBySide = false;
  const QStringList expected = run(*db_, 0, kCompound, &alone);
  EXPECT_FALSE(alone);
  ASSERT_EQ(expected.size(), 400);
  for (int workers : {1, 3}) {
    EXPECT_EQ(run(*db_, workers, kCompound, &sideBySide), expected) << workers;
    EXPECT_TRUE(sideBySide);
  }
  // A tool taking the SQLite statement in the middle of a run goes on from
  // the row it had reached.
  {
    db_->setSortWorkers(3);
    auto st = db_->prepare(kCompound);
    st->execute();
    QStringList read;
    for (int i = 0; i < 5 && st->next(); ++i) read << st->value(0).toText() + "|" + st->value(1).toText() + "|" + st->value(2).toText();
    EXPECT_TRUE(st->ranBranches());
    sqlite3_stmt* native = st->nativeStatement();
    while (sqlite3_step(native) == SQLITE_ROW) {
      QStringList cells;
      for (int c = 0; c < 3; ++c) cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(native, c)));
      read << cells.join('|');
    }
    EXPECT_EQ(read, expected);
  }
  // The same statement again, and after a change: read afresh each time.
  db_->execute("update kalmo_pec.pesagem_desossa set etiqueta_rastreabilidade = 'L9' where peso = 7");
  const QStringList changed = run(*db_, 0, kCompound);
  EXPECT_NE(changed, expected);
  EXPECT_EQ(run(*db_, 3, kCompound, &sideBySide), changed);
  EXPECT_TRUE(sideBySide);
}

TEST_F(BranchRun, FailsWithTheErrorOfTheEarliestFailingBranch) {
  // The second branch converts a label to a number (ORA-01722); the third
  // reads a scalar subquery of many rows (ORA-01427).
  const char* sql =
      "select t.* from (select d.sequencial_produto k, d.peso p from kalmo_pec.pesagem_desossa d "
      "union all select d.sequencial_produto, to_number(d.etiqueta_rastreabilidade) from kalmo_pec.pesagem_desossa d "
      "union all select d.sequencial_produto, (select q.peso from kalmo_pec.pesagem_desossa q) "
      "from kalmo_pec.pesagem_desossa d) t order by t.k";
  for (int workers : {0, 3}) {
    db_->setSortWorkers(workers);
    auto st = db_->prepare(sql);
    st->execute();
    try {
      st->next();
      ADD_FAILURE() << "no error with " << workers << " workers";
    } catch (const platform::DatabaseError& e) {
      EXPECT_EQ(e.code(), 1722) << workers;
    }
  }
  // Without the failures the statement runs, side by side.
  db_->execute("update kalmo_pec.pesagem_desossa set etiqueta_rastreabilidade = '5'");
  db_->execute("delete from kalmo_pec.pesagem_desossa where peso > 0");
  bool sideBySide = false;
  EXPECT_EQ(run(*db_, 3, sql, &sideBySide).join(',').toStdString(), "|0,|5,|0");
  EXPECT_TRUE(sideBySide);
}

TEST_F(BranchRun, RunsAloneWhenTheBranchesCouldNotReadTheSameData) {
  bool sideBySide = true;
  const QStringList expected = run(*db_, 0, kCompound);
  // Another connection holds the write lock: no moment without commits is
  // had, and the compound runs as one statement.
  {
    auto other = open();
    ASSERT_EQ(sqlite3_exec(other->nativeHandle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(run(*db_, 3, kCompound, &sideBySide), expected);
    EXPECT_FALSE(sideBySide);
    sqlite3_exec(other->nativeHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Another statement of the connection is reading: its data is what the
  // compound reads too.
  auto reading = db_->prepare("select peso from kalmo_pec.pesagem_desossa");
  reading->execute();
  ASSERT_TRUE(reading->next());
  EXPECT_EQ(run(*db_, 3, kCompound, &sideBySide), expected);
  EXPECT_FALSE(sideBySide);
  reading->reset();
  // A run side by side is being read: the next one runs alone, and neither
  // disturbs the other.
  db_->setSortWorkers(3);
  auto first = db_->prepare(kCompound);
  first->execute();
  ASSERT_TRUE(first->next());
  EXPECT_TRUE(first->ranBranches());
  QStringList firstRows = {first->value(0).toText() + "|" + first->value(1).toText() + "|" + first->value(2).toText()};
  EXPECT_EQ(run(*db_, 3, kCompound, &sideBySide), expected);
  EXPECT_FALSE(sideBySide);
  firstRows << rows(*first);
  EXPECT_EQ(firstRows, expected);
  EXPECT_EQ(run(*db_, 3, kCompound, &sideBySide), expected);
  EXPECT_TRUE(sideBySide);
}

}  // namespace
