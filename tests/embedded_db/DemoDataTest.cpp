// The demo database: every branch of the report statement and the rows no
// branch returns are present, a seed always gives the same data, and the file
// carries its schema version and the indexes the report's box list reads.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "SuiteFixture.h"
#include "host/DemoData.h"
#include "platform/Errors.h"
#include "embedded_db/server/Schema.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

using namespace testing_edb;

namespace {

host::DemoOptions options(std::uint64_t seed) {
  host::DemoOptions o;
  o.weighings = 3000;
  o.seed = seed;
  o.server = fixtureSetup();
  return o;
}

std::unique_ptr<embedded::Database> openDemo(const QString& path) {
  auto db = embedded::Database::open(path, kUser, kPassword);
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
  return db;
}

QByteArray digest(embedded::Database& db) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const char* sql : {"select * from kalmo_pec.pesagem_desossa", "select * from kalmo_pec.registro_abate",
                          "select * from kalmo_pcp.lote_entrada", "select * from kalmo_ven.entidade"})
    h.addData(rows(db, sql).join('\n').toUtf8());
  return h.result();
}

TEST(DemoDataTest, CoversEveryBranchAndTheRowsNoBranchReturns) {
  QTemporaryDir dir;
  const QString path = dir.filePath("demo.db");
  const host::DemoStatistics stats = host::generateDemoDatabase(path, options(7));
  EXPECT_EQ(stats.weighings, 3000);
  auto db = openDemo(path);

  auto st = db->prepare(reports::SqlRelatorio().join('\n'));
  for (const char* p : {"linha_producao", "ordem_producao"}) st->bind(p, 0.0);
  for (const char* p : {"data_producao_inicial", "data_producao_final", "data_abate", "numero_caixa"}) st->bind(p, {});
  st->execute();
  const QStringList names = columnNames(*st);
  int branch1 = 0, branch2 = 0, branch3 = 0, total = 0;
  while (st->next()) {
    ++total;
    const bool animal = !st->value(names.indexOf("ID_REGISTRO_ABATE")).isNull();
    const bool gta = !st->value(names.indexOf("NUMERO_GTA")).isNull();
    if (gta) ++branch1;
    else if (animal) ++branch2;
    else ++branch3;
  }
  EXPECT_GT(branch1, 0);
  EXPECT_GT(branch2, 0);
  EXPECT_GT(branch3, 0);
  EXPECT_LT(total, 3000) << "some weighings should be returned by no branch";

  // Companies: one logo, one without; lines active and inactive; a company
  // the account may not see.
  EXPECT_EQ(rows(*db, "select count(logotipo), count(*), sum(KALMO.PERMISSAO_EMPRESA(codigo_empresa)) from kalmo_fis.empresa")
                .join(',').toStdString(),
            "2|3|2");
  EXPECT_EQ(rows(*db, "select count(*) from kalmo_pcp.linha_producao where ativa = 0").join(',').toStdString(), "3");
  auto logo = db->prepare("select logotipo from kalmo_fis.empresa where codigo_empresa = 1");
  logo->execute();
  ASSERT_TRUE(logo->next());
  EXPECT_EQ(QByteArray(logo->cell(0).data, 2), "BM");
}

TEST(DemoDataTest, SameSeedSameData) {
  QTemporaryDir dir;
  host::generateDemoDatabase(dir.filePath("a.db"), options(3));
  host::generateDemoDatabase(dir.filePath("b.db"), options(3));
  host::generateDemoDatabase(dir.filePath("c.db"), options(4));
  auto a = openDemo(dir.filePath("a.db"));
  auto b = openDemo(dir.filePath("b.db"));
  auto c = openDemo(dir.filePath("c.db"));
  EXPECT_EQ(digest(*a), digest(*b));
  EXPECT_NE(digest(*a), digest(*c));
}

// The steps of SQLite's plan for a statement in SQLite's own text.
QString planOf(embedded::Database& db, const QString& sqliteSql) {
  const QByteArray sql = "EXPLAIN QUERY PLAN " + sqliteSql.toUtf8();
  sqlite3_stmt* plan = nullptr;
  if (sqlite3_prepare_v2(db.nativeHandle(), sql.constData(), -1, &plan, nullptr) != SQLITE_OK) return "not prepared";
  QStringList steps;
  while (sqlite3_step(plan) == SQLITE_ROW) steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  sqlite3_finalize(plan);
  return steps.join('\n');
}

TEST(DemoDataTest, StampedWithItsSchemaVersionAndIndexedForTheReportsReads) {
  QTemporaryDir dir;
  const QString path = dir.filePath("demo.db");
  host::DemoOptions o = options(5);
  o.weighings = 200;
  host::generateDemoDatabase(path, o);
  EXPECT_EQ(embedded::suiteSchemaVersion(path), embedded::kSuiteSchemaVersion);
  EXPECT_EQ(embedded::suiteSchemaVersion(dir.filePath("missing.db")), 0);

  auto db = openDemo(path);
  auto order = db->prepare("select min(id_tabela_pcp) from kalmo_pcp.tabela_pcp");
  order->execute();
  ASSERT_TRUE(order->next());

  // The report reads the box list of the order once per product group: box,
  // chamber and pallet come from the entry-lot index without the table.
  auto caixas = db->prepare(reports::SqlCaixas().join('\n'));
  caixas->bind("ordem_producao", order->value(0));
  caixas->bind("numero_caixa", 0.0);
  caixas->execute();
  const QString boxPlan = planOf(*db, caixas->sqliteSql());
  EXPECT_TRUE(boxPlan.contains("USING COVERING INDEX ix_lote_entrada_item_tabela")) << qPrintable(boxPlan);

  // The index of weighings by animal holds no weighing without one, as the
  // server's indexes keep no null keys: the report's rows without an animal
  // are found through their order, not by reading every such weighing.
  EXPECT_FALSE(planOf(*db, "select peso from kalmo_pec__pesagem_desossa where id_registro_abate is null")
                   .contains("ix_pesagem_registro_abate"));
  EXPECT_TRUE(planOf(*db, "select peso from kalmo_pec__pesagem_desossa where id_registro_abate = 7")
                  .contains("ix_pesagem_registro_abate"));

  // The report with every filter off: the pH of each row from the history
  // index alone, and the branch of received items through the weighings
  // without an animal only.
  auto report = db->prepare(reports::SqlRelatorio().join('\n'));
  for (const char* p : {"linha_producao", "ordem_producao", "numero_caixa"}) report->bind(p, 0.0);
  for (const char* p : {"data_producao_inicial", "data_producao_final", "data_abate"}) report->bind(p, QString());
  report->execute();
  const QString reportPlan = planOf(*db, report->sqliteSql());
  EXPECT_TRUE(reportPlan.contains("USING COVERING INDEX ix_historico_registro_banda")) << qPrintable(reportPlan);
  EXPECT_TRUE(reportPlan.contains("USING INDEX ix_pesagem_ordem_sem_abate")) << qPrintable(reportPlan);
}

TEST(DemoDataTest, FailureLeavesNoFileBehind) {
  QTemporaryDir dir;
  host::DemoOptions o = options(1);
  o.server.password.clear();
  EXPECT_THROW(host::generateDemoDatabase(dir.filePath("x.db"), o), platform::Error);
  EXPECT_FALSE(QFile::exists(dir.filePath("x.db")));
  EXPECT_THROW(host::generateDemoDatabase(dir.filePath("no/such/folder/x.db"), options(1)), platform::Error);
}

}  // namespace
