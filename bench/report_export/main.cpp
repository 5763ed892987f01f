// rastreio export of one production order to PDF, timed as a whole process
// (load, connect, query, every page written, unload) on a generated demo
// database of 1,000,000 weighings (50,000 with --quick). The order is a
// typical one: the production table with the median number of weighings.
//
//   bench_report_export [--quick] [--regenerate]
//
// Prints export_one_order_ms (the median of three runs), and the weighings
// of the order and the pages of its report.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "embedded_db/Database.h"
#include "embedded_db/DemoData.h"
#include "embedded_db/Statement.h"

namespace {

// The benchmark's own throw-away account in its own demo database.
const char* const kUser = "KALMO";
const char* const kPassword = "bench-exp-account-8Q";
const char* const kRolePassword = "BENCHEXPROLE8Q";

QString demoDatabase(std::int64_t weighings, bool regenerate) {
  QDir().mkpath(RASTREIO_BENCH_DATA_DIR);
  const QString path = QString(RASTREIO_BENCH_DATA_DIR) + "/report_export_" + QString::number(weighings) + ".db";
  if (!regenerate && QFileInfo::exists(path)) return path;
  QFile::remove(path);
  embedded::DemoOptions options;
  options.weighings = weighings;
  options.server.user = kUser;
  options.server.password = kPassword;
  options.server.rolePassword = kRolePassword;
  embedded::generateDemoDatabase(path, options);
  return path;
}

struct Order {
  QString table, line, company;
  int weighings = 0;
};

// The production table with the median number of weighings.
Order typicalOrder(const QString& path) {
  auto db = embedded::Database::open(path, kUser, kPassword);
  db->execute(QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
  auto st = db->prepare(
      "select t.id_tabela_pcp, t.id_linha_producao, t.codigo_empresa, count(*) n "
      "from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao op, kalmo_pec.pesagem_desossa pd "
      "where op.id_tabela_pcp = t.id_tabela_pcp and pd.id_ordem_producao = op.id_ordem_producao "
      "group by t.id_tabela_pcp, t.id_linha_producao, t.codigo_empresa order by n, t.id_tabela_pcp");
  st->execute();
  std::vector<Order> orders;
  while (st->next())
    orders.push_back({st->value(0).toText(), st->value(1).toText(), st->value(2).toText(), int(st->value(3).toInt())});
  if (orders.empty()) return {};
  return orders[orders.size() / 2];
}

int pagesOf(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(-1);
  auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const bool regenerate = app.arguments().contains("--regenerate");
  const QString db = demoDatabase(quick ? 50000 : 1000000, regenerate);
  const Order order = typicalOrder(db);
  if (order.table.isEmpty()) {
    std::fprintf(stderr, "no production order with weighings\n");
    return 1;
  }

  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("RASTREIO_USER", kUser);
  env.insert("RASTREIO_PASSWORD", kPassword);
  env.insert("RASTREIO_ROLE_PASSWORD", kRolePassword);
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString pdf = dir.filePath("order.pdf");
  const QStringList args = {"export", "--server", db, "--company", order.company, "--linha", order.line,
                            "--ordem", order.table, "--out", pdf};

  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(RASTREIO_PROGRAM, args);
    p.waitForFinished(-1);
    runs.push_back(t.nsecsElapsed() / 1e6);
    if (p.exitCode() != 0) {
      std::fprintf(stderr, "rastreio export failed: %s\n", p.readAllStandardError().constData());
      return 1;
    }
  }
  std::sort(runs.begin(), runs.end());
  std::printf("export_one_order_ms: %.0f ms\n", runs[1]);
  std::printf("export_one_order_weighings: %d weighings\n", order.weighings);
  std::printf("export_one_order_pages: %d pages\n", pagesOf(pdf));
  return 0;
}
