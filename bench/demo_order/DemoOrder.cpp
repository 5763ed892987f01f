/*
 * Makes or reuses the benchmarks' databases and picks from them what to measure. generatedDatabase
 * yields a file path, openDemo turns a path and an account into a session with the role enabled,
 * and typicalOrder and busiestLine each open such a session to run one grouped query. Those two
 * log in with the shared demo account, so they need a database generated with it.
 */
#include "bench/demo_order/DemoOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <vector>

#include "embedded_db/server/Database.h"
#include "host/DemoData.h"
#include "embedded_db/server/Schema.h"
#include "embedded_db/server/Statement.h"

namespace bench {
namespace {
// The benchmarks' own throw-away account in their own demo database.
const BenchAccount kDemoAccount = {"KALMO", "bench-exp-account-8Q", "BENCHEXPROLE8Q"};
}  // namespace

std::unique_ptr<embedded::Database> openDemo(const QString& path, const BenchAccount& account) {
  auto db = embedded::Database::open(path, account.user, account.password);
  // The password is joined in without quotes, so it has to be a plain word.
  db->execute(QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY ") + account.rolePassword);
  return db;
}

QString generatedDatabase(const char* name, std::int64_t weighings, bool regenerate, const BenchAccount& account) {
  QDir().mkpath(RASTREIO_BENCH_DATA_DIR);
  // The size is part of the name, so quick and full runs keep separate files: "conferencia" with
  // 50000 gives conferencia_50000.db. The account is neither in the name nor in the reuse test
  // below, so each name should stay with one account.
  const QString path =
      QString(RASTREIO_BENCH_DATA_DIR) + "/" + QString::fromLatin1(name) + "_" + QString::number(weighings) + ".db";
  // A database kept from a build whose schema differed is made again, so that
  // the figures are those of the current tables and indexes.
  if (!regenerate && QFileInfo::exists(path) && embedded::suiteSchemaVersion(path) == embedded::kSuiteSchemaVersion)
    return path;
  QFile::remove(path);
  host::DemoOptions options;
  options.weighings = weighings;
  options.server.user = account.user;
  options.server.password = account.password;
  options.server.rolePassword = account.rolePassword;
  if (account.hashIterations > 0) options.server.hashIterations = account.hashIterations;
  host::generateDemoDatabase(path, options);
  return path;
}

QString demoDatabase(std::int64_t weighings, bool regenerate) {
  return generatedDatabase("report_export", weighings, regenerate, kDemoAccount);
}

const BenchAccount& demoAccount() { return kDemoAccount; }

void addDemoAccount(QProcessEnvironment& env) {
  env.insert("RASTREIO_USER", kDemoAccount.user);
  env.insert("RASTREIO_PASSWORD", kDemoAccount.password);
  env.insert("RASTREIO_ROLE_PASSWORD", kDemoAccount.rolePassword);
}

DemoOrder typicalOrder(const QString& database) {
  auto db = openDemo(database, kDemoAccount);
  auto st = db->prepare(
      "select t.id_tabela_pcp, t.id_linha_producao, l.descricao, t.codigo_empresa, count(*) n "
      "from kalmo_pcp.tabela_pcp t, kalmo_pcp.linha_producao l, kalmo_pcp.ordem_producao op, "
      "kalmo_pec.pesagem_desossa pd "
      "where l.id_linha_producao = t.id_linha_producao and op.id_tabela_pcp = t.id_tabela_pcp "
      "and pd.id_ordem_producao = op.id_ordem_producao "
      "group by t.id_tabela_pcp, t.id_linha_producao, l.descricao, t.codigo_empresa order by n, t.id_tabela_pcp");
  st->execute();
  std::vector<DemoOrder> orders;
  while (st->next())
    orders.push_back({st->value(0).toText(), st->value(1).toText(), st->value(2).toText(), st->value(3).toText(),
                      int(st->value(4).toInt())});
  if (orders.empty()) return {};
  // Rows are sorted by weighings, so the middle index is the median: index 2 of 5 orders, and for
  // 4 the upper of the two middle ones. The id as second sort key keeps the choice repeatable when
  // counts tie.
  return orders[orders.size() / 2];
}

int pdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  // Waits without a time limit. If pdfinfo cannot start, the output is empty, nothing matches and
  // the result is 0.
  p.waitForFinished(-1);
  auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

DemoLine busiestLine(const QString& database) {
  auto db = openDemo(database, kDemoAccount);
  // The joins give one row per weighing, hence the distinct count: two orders with 30 and 20
  // weighings give orders 2 and n 50.
  auto st = db->prepare(
      "select t.id_linha_producao, t.codigo_empresa, count(distinct t.id_tabela_pcp) orders, count(*) n "
      "from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao op, kalmo_pec.pesagem_desossa pd "
      "where op.id_tabela_pcp = t.id_tabela_pcp and pd.id_ordem_producao = op.id_ordem_producao "
      "group by t.id_linha_producao, t.codigo_empresa order by orders desc, t.id_linha_producao");
  st->execute();
  if (!st->next()) return {};
  return {st->value(0).toText(), st->value(1).toText(), int(st->value(2).toInt()), int(st->value(3).toInt())};
}

}  // namespace bench
