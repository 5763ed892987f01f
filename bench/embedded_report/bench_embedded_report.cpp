// The report statement on the embedded demo database: generation time, the
// statement with every filter off (rows per second through the embedded API
// and by bare stepping of the translated statement), the statement for one
// production order, and the translation of the statement.
// --quick: 50,000 weighings instead of 1,000,000.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "embedded_db/Database.h"
#include "embedded_db/DemoData.h"
#include "embedded_db/Statement.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void bindAll(embedded::Statement& st, double ordem) {
  st.bind("linha_producao", 0.0);
  st.bind("ordem_producao", ordem);
  for (const char* p : {"data_producao_inicial", "data_producao_final", "data_abate", "numero_caixa"}) st.bind(p, platform::Value());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const std::int64_t weighings = quick ? 50000 : 1000000;
  const char* suffix = quick ? "50k" : "1m";

  QTemporaryDir dir;
  embedded::DemoOptions options;
  options.weighings = weighings;
  options.server.password = "bench";
  options.server.rolePassword = "BENCH";
  options.server.hashIterations = 1000;
  const QString path = dir.filePath("demo.db");
  const embedded::DemoStatistics stats = embedded::generateDemoDatabase(path, options);
  std::printf("embedded_demo_generate_s_%s: %.2f s\n", suffix, stats.seconds);

  auto db = embedded::Database::open(path, options.server.user, options.server.password);
  db->execute("SET ROLE KALMO_USER IDENTIFIED BY BENCH");
  const QString sql = reports::SqlRelatorio().join('\n');

  QElapsedTimer t;
  t.start();
  const int translations = 200;
  for (int i = 0; i < translations; ++i) db->prepare(sql);
  std::printf("report_statement_prepare_ms: %.2f ms\n", ms(t) / translations);

  // Every filter off, read through the embedded API.
  auto st = db->prepare(sql);
  bindAll(*st, 0.0);
  t.restart();
  st->execute();
  std::int64_t rows = 0;
  const int columns = static_cast<int>(st->columns().size());
  volatile std::int64_t sink = 0;
  while (st->next()) {
    ++rows;
    for (int c = 0; c < columns; ++c) sink = sink + st->cell(c).size;
  }
  const double apiMs = ms(t);
  std::printf("report_all_filters_rows_%s: %lld rows\n", suffix, static_cast<long long>(rows));
  std::printf("report_all_filters_s_%s: %.2f s\n", suffix, apiMs / 1000.0);
  std::printf("report_all_filters_rows_per_s: %.0f rows/s\n", rows / (apiMs / 1000.0));

  // Bare stepping of the same translated statement.
  sqlite3_stmt* bare = st->nativeStatement();
  sqlite3_reset(bare);
  t.restart();
  std::int64_t bareRows = 0;
  while (sqlite3_step(bare) == SQLITE_ROW) {
    ++bareRows;
    for (int c = 0; c < columns; ++c) sink = sink + sqlite3_column_bytes(bare, c);
  }
  const double bareMs = ms(t);
  std::printf("report_all_filters_bare_rows_per_s: %.0f rows/s\n", bareRows / (bareMs / 1000.0));

  // One production order, the largest ones of the database in turn.
  std::vector<double> times;
  auto orders = db->prepare("select id_tabela_pcp from kalmo_pcp.tabela_pcp where rownum <= 20");
  orders->execute();
  std::vector<double> ids;
  while (orders->next()) ids.push_back(orders->value(0).toFloat());
  auto one = db->prepare(sql);
  std::int64_t orderRows = 0;
  for (double id : ids) {
    bindAll(*one, id);
    t.restart();
    one->execute();
    while (one->next()) ++orderRows;
    times.push_back(ms(t));
  }
  std::sort(times.begin(), times.end());
  std::printf("report_single_order_rows: %.0f rows\n", static_cast<double>(orderRows) / ids.size());
  std::printf("report_single_order_median_ms: %.2f ms\n", times[times.size() / 2]);
  std::printf("report_single_order_max_ms: %.2f ms\n", times.back());
  return sink == -1 ? 1 : 0;
}
