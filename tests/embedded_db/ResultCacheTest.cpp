// Repeated queries answered from the connection's cached results: the same
// cells as SQLite gives, and never a result that something since could have
// changed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>

#include "SuiteFixture.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/cache/ResultCache.h"
#include "embedded_db/server/Statement.h"

using namespace testing_edb;

namespace {

// The decode makes one text serve as a filtered and an unfiltered query: with :linha 0 the line
// column is compared with itself, so every line passes, and with any other value only that line
// does. In the fixture 0 gives 8 weighings, 10 gives 7 and 12 none. Dividing by 3 yields numbers
// with no exact decimal form, so a cell that was rounded on its way through the cache would show.
const char* const kOrders =
    "select o.id_ordem_producao, o.data, t.descricao, d.peso, d.etiqueta_rastreabilidade, nvl(d.peso, 0) / 3 "
    "from kalmo_pcp.ordem_producao o, kalmo_pcp.tabela_pcp t, kalmo_pec.pesagem_desossa d "
    "where t.id_tabela_pcp = o.id_tabela_pcp and d.id_ordem_producao = o.id_ordem_producao "
    "and t.id_linha_producao = decode(:linha, 0, t.id_linha_producao, :linha)";

// Every cell of the run, exactly: kind, number bits and bytes.
QStringList cells(embedded::Statement& st) {
  // Stepping until next() returns false matters beyond collecting the cells: a run becomes a kept
  // result only once its rows are read to the end, so the tests also use this call to fill the
  // cache.
  QStringList out;
  while (st.next()) {
    QStringList row;
    for (int c = 0; c < static_cast<int>(st.columns().size()); ++c) {
      const embedded::Cell cell = st.cell(c);
      std::uint64_t bits = 0;
      // The bits are compared rather than a printed number, so that two doubles that differ in the
      // last place, or 0.0 and -0.0, do not pass as equal. For 1.0 the text is 3ff0000000000000.
      std::memcpy(&bits, &cell.number, sizeof bits);
      row << QString("%1:%2:%3:%4")
                 .arg(cell.kind)
                 .arg(cell.integer)
                 .arg(bits, 0, 16)
                 .arg(QString::fromLatin1(QByteArray(cell.data, cell.size).toHex()));
    }
    out << row.join(' ');
  }
  return out;
}

// Binds, starts and drains one run, so with caching on its result is there to be served to the
// next run with the same value.
QStringList run(embedded::Statement& st, const platform::Value& linha) {
  st.bind("linha", linha);
  st.execute();
  return cells(st);
}

// The role belongs to the connection, not to the file, so each connection opened here has to
// enable it before it can name a suite table.
std::unique_ptr<embedded::Database> openFile(const QString& path) {
  auto db = embedded::Database::open(path, kUser, kPassword);
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
  return db;
}

TEST(ResultCache, RepeatedQueryIsServedWithTheSameCellsAsSqlite) {
  auto db = fixtureDatabase();
  auto logo = db->prepare("update kalmo_fis.empresa set logotipo = :logo where codigo_empresa = 2");
  // The length is passed because the bytes contain a zero: taken as a C string the value would end
  // after four bytes, and a cache that cut blobs at a zero would go unnoticed.
  logo->bind("logo", QByteArray("\x89PNG\0\x01", 6));
  logo->execute();

  const QString queries[] = {kOrders, "select e.codigo_empresa, e.razao_social, e.logotipo from kalmo_fis.empresa e"};
  for (const QString& sql : queries) {
    SCOPED_TRACE(sql.toStdString());
    auto st = db->prepare(sql);
    // Only kOrders has a parameter; the query on empresa is run without a bind.
    const bool hasLinha = !st->parameterNames().isEmpty();
    auto runOnce = [&] {
      if (hasLinha) return run(*st, platform::Value(0.0));
      st->execute();
      return cells(*st);
    };
    db->setResultCaching(false);
    // The reference run is made with caching off and must leave nothing behind: the first run
    // after switching it on still has to come from SQLite.
    const QStringList sqlite = runOnce();
    EXPECT_FALSE(st->servedFromCache());
    db->setResultCaching(true);
    const QStringList first = runOnce();
    EXPECT_FALSE(st->servedFromCache());
    const QStringList second = runOnce();
    EXPECT_TRUE(st->servedFromCache());
    // Guards the comparisons below, which would hold trivially between empty results.
    ASSERT_GT(sqlite.size(), 2);
    EXPECT_EQ(first, sqlite);
    EXPECT_EQ(second, sqlite);
    // A statement of its own with the same text is served too.
    auto other = db->prepare(sql);
    if (hasLinha) other->bind("linha", platform::Value(0.0));
    other->execute();
    EXPECT_TRUE(other->servedFromCache());
    EXPECT_EQ(cells(*other), sqlite);
  }
}

TEST(ResultCache, BoundValuesOfAnotherTypeOrValueAreOtherRuns) {
  auto db = fixtureDatabase();
  auto st = db->prepare("select :v, nvl(:v, -1) + 0 from dual");
  // Integer, real and text forms of one value, a null, and two values that differ only in amount.
  // The bare :v in the query shows the type that was bound, while nvl turns the null into -1.
  const platform::Value values[] = {platform::Value(std::int64_t(1)), platform::Value(1.0), platform::Value(QString("1")),
                                    platform::Value(), platform::Value(std::int64_t(2)), platform::Value(1.5)};
  db->setResultCaching(false);
  QList<QStringList> expected;
  for (const auto& v : values) {
    st->bind("v", v);
    st->execute();
    expected << cells(*st);
  }
  // 1, 1.0 and '1' give SQLite other values: one key for them would serve
  // one's cells for another.
  EXPECT_NE(expected[0], expected[1]);
  EXPECT_NE(expected[0], expected[2]);
  EXPECT_NE(expected[1], expected[2]);
  db->setResultCaching(true);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
      SCOPED_TRACE(i);
      st->bind("v", values[i]);
      st->execute();
      // In the first pass each of the six values must miss although the statement and its text are
      // the same; in the second each must hit, so the six results have to be kept side by side.
      EXPECT_EQ(st->servedFromCache(), pass == 1);
      EXPECT_EQ(cells(*st), expected[i]);
    }
  }
}

// Filters switched off and on in turn on one statement: each run has the
// rows of its own values, whether written anew, served or stepped.
TEST(ResultCache, OneStatementRunWithFiltersOffAndOnInTurn) {
  auto db = fixtureDatabase();
  // Three distinct values, ordered so that each value that returns does so after a run with
  // another one. Rows left over from the run before would then show up as a wrong result.
  const double linhas[] = {0, 10, 0, 12, 10, 0};
  QList<QStringList> expected;
  db->setResultCaching(false);
  for (double linha : linhas) {
    // A new statement for each expected result keeps the reference free of whatever reuse of one
    // statement might do.
    auto fresh = db->prepare(kOrders);
    expected << run(*fresh, platform::Value(linha));
  }
  // The fixture has 8, 7 and 0 rows for 0, 10 and 12. Without such differences a run served with
  // another value's rows would pass.
  ASSERT_NE(expected[0], expected[1]);
  ASSERT_NE(expected[1], expected[3]);
  db->setResultCaching(true);
  auto st = db->prepare(kOrders);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < static_cast<int>(std::size(linhas)); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(run(*st, platform::Value(linhas[i])), expected[i]);
    }
  }
}

// Each change between two runs of a query leaves the second run to SQLite.
TEST(ResultCache, ChangesOnTheConnectionAreSeenByTheNextRun) {
  // Beside changes to rows, the cases cover session state: the company, the NLS parameters and the
  // role. For the last two the query's rows stay the same, yet the kept result must be given up
  // all the same.
  const struct {
    const char* change;
    const char* query;
  } cases[] = {
      {"insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) "
       "values (102, 10, 1, 'Nova')",
       "select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp"},
      {"update kalmo_pcp.tabela_pcp set descricao = 'Outra' where id_tabela_pcp = 100",
       "select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp"},
      {"delete from kalmo_pcp.tabela_pcp where id_tabela_pcp = 101", "select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp"},
      {"BEGIN KALMO.PKG_KALMO.SET_EMPRESA(2); END;", "select kalmo.pkg_kalmo.get_empresa from dual"},
      {"BEGIN KALMO.SET_NLS_PARAMETERS; END;", "select 1 from dual"},
      {"SET ROLE KALMO_USER IDENTIFIED BY ROLEPW123", "select id_tabela_pcp from kalmo_pcp.tabela_pcp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // A database for each case, so that one change cannot be the reason another case's result was
    // dropped.
    auto db = fixtureDatabase();
    auto st = db->prepare(c.query);
    st->execute();
    const QStringList before = cells(*st);
    // The result as kept is the one given again, until the change.
    const std::shared_ptr<const embedded::CachedResult> kept = st->keptResult();
    ASSERT_TRUE(kept);
    st->execute();
    ASSERT_TRUE(st->servedFromCache());
    EXPECT_EQ(st->keptResult(), kept);
    cells(*st);
    db->execute(c.change);
    st->execute();
    EXPECT_FALSE(st->servedFromCache());
    EXPECT_FALSE(st->keptResult());  // not before its rows are read to the end
    const QStringList after = cells(*st);
    // Compared by pointer: the run after the change must not lead back to the old result object,
    // even where its rows are equal.
    EXPECT_NE(st->keptResult(), kept);
    // With caching off the same statement asks SQLite again, which tells whether the rows read
    // after the change were the current ones.
    db->setResultCaching(false);
    st->execute();
    EXPECT_EQ(after, cells(*st));
    // Only this case is also required to differ from the first run: the fixture starts with
    // company 1, and get_empresa must now give 2.
    if (QString(c.change).startsWith("BEGIN KALMO.PKG")) {
      EXPECT_NE(after, before);
    }
  }
}

// The other connection in this process, and in a process of its own.
TEST(ResultCache, AnotherConnectionsCommitIsSeenByTheNextRun) {
  const char* const update = "update kalmo_pcp.tabela_pcp set descricao = 'Mudou' where id_tabela_pcp = 100";
  for (bool otherProcess : {false, true}) {
    SCOPED_TRACE(otherProcess ? "other process" : "this process");
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    // The database has to be a file here, since an in-memory one is seen by its own connection
    // only.
    writeFixtureFile(path);
    auto reader = openFile(path);
    auto writer = openFile(path);
    auto st = reader->prepare("select id_tabela_pcp, descricao from kalmo_pcp.tabela_pcp");
    st->execute();
    const QStringList before = rows(*st);
    st->execute();
    ASSERT_TRUE(st->servedFromCache());
    rows(*st);

    if (otherProcess) {
      // The child opens a connection of its own, because SQLite does not allow one opened before a
      // fork to be used in the child. The temporary connection is closed at the end of its
      // statement, before the exit.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        try {
          openFile(path)->execute(update);
        } catch (...) {
          // _exit skips the exit handlers and destructors copied from the parent, so the child
          // does not clean up the parent's objects or the temporary folder. Its status is the only
          // way a failure reaches the parent, as a failed expectation in the child would not be
          // counted there.
          _exit(1);
        }
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      writer->execute(update);
    }
    st->execute();
    EXPECT_FALSE(st->servedFromCache());
    const QStringList after = rows(*st);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains("100|Mudou"));
    // The new rows are kept in turn.
    st->execute();
    EXPECT_TRUE(st->servedFromCache());
    EXPECT_EQ(rows(*st), after);
  }
}

TEST(ResultCache, StatementsThatReadTheClockAreNeverKept) {
  auto db = fixtureDatabase();
  // The last two name no clock, yet read it: to_date fills the parts its format lacks from the
  // current date, month and year for 'DD', the year for 'DD/MM'. The same text and values can
  // therefore give another result later.
  const char* const queries[] = {
      "select sysdate from dual",
      "select id_tabela_pcp from kalmo_pcp.tabela_pcp where exists (select 1 from dual where sysdate > DATE '2000-01-01')",
      "select to_date('15', 'DD') from dual",
      "select o.id_ordem_producao from kalmo_pcp.ordem_producao o where o.data > to_date(:d, 'DD/MM')",
  };
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    auto st = db->prepare(sql);
    for (int i = 0; i < 2; ++i) {
      if (!st->parameterNames().isEmpty()) st->bind("d", platform::Value(QString("01/03")));
      st->execute();
      // Read to the end, so that an unfinished run cannot be the reason nothing is kept.
      rows(*st);
      EXPECT_FALSE(st->servedFromCache());
      EXPECT_FALSE(st->keptResult());
    }
  }
  EXPECT_EQ(db->cachedResults(), 0u);
}

TEST(ResultCache, OnlyRunsReadToTheirEndAreKept) {
  auto db = fixtureDatabase();
  auto st = db->prepare("select id_tabela_pcp from kalmo_pcp.tabela_pcp");
  st->execute();
  // Two ways of leaving a run early: this one is reset after one row, the next is overtaken by a
  // new execute after two of the table's four rows. Keeping either would later serve a result that
  // lacks rows.
  ASSERT_TRUE(st->next());
  st->reset();
  st->execute();
  ASSERT_TRUE(st->next());
  ASSERT_TRUE(st->next());
  EXPECT_FALSE(st->keptResult());
  st->execute();  // a new run ends the one before it
  EXPECT_FALSE(st->servedFromCache());
  EXPECT_EQ(db->cachedResults(), 0u);
  // The first run that steps until next() returns false, and with it the count goes from 0 to 1.
  const QStringList all = rows(*st);
  EXPECT_EQ(db->cachedResults(), 1u);
  st->execute();
  EXPECT_TRUE(st->servedFromCache());
  EXPECT_EQ(rows(*st), all);
}

TEST(ResultCache, NativeStatementIsSqlitesOwnRun) {
  auto db = fixtureDatabase();
  auto st = db->prepare("select id_tabela_pcp from kalmo_pcp.tabela_pcp");
  st->execute();
  const QStringList all = rows(*st);
  st->execute();
  ASSERT_TRUE(st->servedFromCache());
  ASSERT_TRUE(st->next());
  const QString first = st->value(0).toText();
  // Bare stepping continues where the cached run was.
  sqlite3_stmt* native = st->nativeStatement();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(st->value(0).toText(), first);
  // The row already read plus the remaining ones must make up the whole result, so the change from
  // cached rows to SQLite's own neither repeats nor skips a row.
  EXPECT_EQ(QStringList{first} + rows(*st), all);
  st->execute();
  EXPECT_FALSE(st->servedFromCache());
  EXPECT_EQ(rows(*st), all);
  // The run before this one was read to its end and would otherwise be served now: once the native
  // statement has been handed out, this statement stays with SQLite.
  st->execute();
  EXPECT_FALSE(st->servedFromCache());
}

TEST(ResultCache, NativeHandleEndsCaching) {
  auto db = fixtureDatabase();
  auto st = db->prepare("select id_tabela_pcp from kalmo_pcp.tabela_pcp");
  st->execute();
  rows(*st);
  ASSERT_EQ(db->cachedResults(), 1u);
  // The call itself ends caching, whatever is done with the handle: SQL run through it goes past
  // Database::execute.
  db->nativeHandle();
  EXPECT_FALSE(db->resultCaching());
  st->execute();
  rows(*st);
  EXPECT_FALSE(st->servedFromCache());
  // Covers both halves: the result kept before the call is gone, and the full run after it was not
  // kept.
  EXPECT_EQ(db->cachedResults(), 0u);
}

// A recorded result of rows one-text-cell rows of textBytes bytes each.
std::shared_ptr<const embedded::CachedResult> textResult(std::size_t rows, std::size_t textBytes) {
  embedded::ResultRecorder recorder("k", {}, 1);
  const std::string text(textBytes, 'x');
  embedded::Cell cell;
  cell.kind = embedded::Cell::Text;
  // The cell only points into text, which ends with this function, so the recorder has to copy the
  // bytes. The caller reads them from the result after text is gone.
  cell.data = text.data();
  cell.size = static_cast<int>(textBytes);
  for (std::size_t r = 0; r < rows; ++r) {
    recorder.add(cell);
    recorder.endRow();
  }
  // Null when the recorded rows went over a limit; the tests below rely on that instead of an
  // error.
  return recorder.finish();
}

TEST(ResultCache, ResultsOverTheEntryLimitsAreNotKept) {
  // The row limit is inclusive: kMaxRows rows are kept and one more is refused.
  EXPECT_NE(textResult(embedded::ResultCache::kMaxRows, 1), nullptr);
  EXPECT_EQ(textResult(embedded::ResultCache::kMaxRows + 1, 1), nullptr);
  // The byte limit applies to the entry as a whole, not to a cell: two texts of half of it each
  // are refused together.
  EXPECT_EQ(textResult(2, embedded::ResultCache::kMaxEntryBytes / 2), nullptr);

  auto kept = textResult(3, 5);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->rows, 3u);
  EXPECT_EQ(std::string(kept->at(2, 0).data, 5), "xxxxx");
}

TEST(ResultCache, MemoryStaysWithinTheBudgetLeastRecentlyUsedGoingFirst) {
  // One stamp for all entries, so that only the budget decides which of them goes.
  const embedded::ResultStamp stamp{1, 2, 3};
  embedded::ResultCache cache(10000);
  cache.store("a", stamp, textResult(1, 3000));
  cache.store("b", stamp, textResult(1, 3000));
  cache.store("c", stamp, textResult(1, 3000));
  // That a is still found shows that all three fit: their texts take 9000 of the 10000 bytes. The
  // lookup also moves a ahead of b and c, so the 3000 bytes of d must push out b first.
  EXPECT_NE(cache.find("a", stamp), nullptr);  // a is now the latest used
  cache.store("d", stamp, textResult(1, 3000));
  EXPECT_LE(cache.bytes(), cache.budget());
  EXPECT_EQ(cache.find("b", stamp), nullptr);
  EXPECT_NE(cache.find("a", stamp), nullptr);
  EXPECT_NE(cache.find("d", stamp), nullptr);
  cache.store("e", stamp, textResult(1, 20000));  // larger than the whole budget
  EXPECT_EQ(cache.find("e", stamp), nullptr);
  EXPECT_LE(cache.bytes(), cache.budget());
  // Under another stamp an entry is stale and goes.
  EXPECT_EQ(cache.find("a", {1, 2, 4}), nullptr);
  EXPECT_EQ(cache.find("a", stamp), nullptr);
}

}  // namespace
