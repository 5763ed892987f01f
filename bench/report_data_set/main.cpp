// The report statement through the report window's data part, on a
// generated demo database (1,000,000 weighings; 50,000 with --quick), over
// the session connection with its map rules and session set-up:
//
//   - every filter off (line and order 0, dates and box null) and one typical
//     production order (the order with the median number of report rows),
//     plus the order with the most rows;
//   - statement time: Q_Relatorio opened until its first row is available;
//   - load time: cds_Relatorio opened, every row loaded;
//   - the translation of the statement by the embedded database.
//
//   bench_report_data_set [--quick] [--regenerate]
//
// Times are wall-clock: the time the user waits. Single-order figures are
// medians of several runs, all-filters-off figures the best of two.
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/demo_order/DemoOrder.h"
#include "bench/demo_order/DemoSession.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RRastreabilidadeDesossaDados.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "session/U_Global_Library.h"

namespace {

// The benchmark's own throw-away account in its own demo database.
const bench::BenchAccount kAccount = {"KALMO", "bench-rds-account-3K", "BENCHRDSROLE3K", 1000};

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString demoDatabase(std::int64_t weighings, bool regenerate) {
  return bench::generatedDatabase("report_data_set", weighings, regenerate, kAccount);
}

// The report's parameters as the window sets them for a run without a
// period, a slaughter date or a box.
void filters(TDadosRRastreabilidadeDesossa& dados, double ordem) {
  data::Query& q = dados.Q_Relatorio;
  q.paramByName("linha_producao").setAsFloat(0);
  q.paramByName("ordem_producao").setAsFloat(ordem);
  q.paramByName("data_producao_inicial").clear();
  q.paramByName("data_producao_final").clear();
  q.paramByName("data_abate").clear();
  q.paramByName("numero_caixa").clear();
}

// Q_Relatorio opened until its first row is available, in milliseconds.
double statementMs(TDadosRRastreabilidadeDesossa& dados, double ordem) {
  filters(dados, ordem);
  QElapsedTimer t;
  t.start();
  dados.Q_Relatorio.open();
  volatile bool empty = dados.Q_Relatorio.eof();
  const double ms = msSince(t);
  dados.Q_Relatorio.close();
  (void)empty;
  return ms;
}

// cds_Relatorio opened with every row loaded, in milliseconds.
double loadMs(TDadosRRastreabilidadeDesossa& dados, double ordem, int* rows = nullptr) {
  dados.cds_Relatorio.close();
  filters(dados, ordem);
  QElapsedTimer t;
  t.start();
  dados.cds_Relatorio.open();
  const double ms = msSince(t);
  if (rows) *rows = dados.cds_Relatorio.recordCount();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains("--quick");
  const std::int64_t weighings = quick ? 50000 : 1000000;
  try {
    const QString path = demoDatabase(weighings, args.contains("--regenerate"));
    std::printf("demo_db_weighings: %lld rows\n", static_cast<long long>(weighings));

    // The translation of the statement (parse, analysis, SQLite text).
    {
      auto db = bench::openDemo(path, kAccount);
      const QString sql = reports::SqlRelatorio().join('\n');
      const int n = 100;
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < n; ++i) db->prepare(sql);
      std::printf("report_statement_prepare_ms: %.2f ms\n", msSince(t) / n);
    }

    TGlobal_Library library;
    bench::connectLibrary(library, path, kAccount);
    TDadosRRastreabilidadeDesossa dados;

    // Every filter off.
    double offStatement = 0, offLoad = 0;
    int offRows = 0;
    for (int round = 0; round < 2; ++round) {
      const double s = statementMs(dados, 0);
      const double l = loadMs(dados, 0, &offRows);
      offStatement = round == 0 ? s : std::min(offStatement, s);
      offLoad = round == 0 ? l : std::min(offLoad, l);
    }
    std::printf("all_filters_off_rows: %d rows\n", offRows);
    std::printf("all_filters_off_statement_s: %.2f s\n", offStatement / 1000.0);
    std::printf("all_filters_off_load_s: %.2f s\n", offLoad / 1000.0);
    std::printf("all_filters_off_load_rows_per_s: %.0f rows/s\n", offRows / (offLoad / 1000.0));
    std::fflush(stdout);

    // Report rows per production order, from the rows just loaded: the
    // typical order is the one with the median count, the largest the one
    // with the most.
    QHash<double, int> perOrder;
    data::ClientDataSet& cds = dados.cds_Relatorio;
    const data::Field& ordem = cds.fieldByName("ORDEM_PRODUCAO");
    for (cds.first(); !cds.eof(); cds.next()) ++perOrder[ordem.asFloat()];
    cds.close();
    std::vector<std::pair<int, double>> orders;
    for (auto it = perOrder.begin(); it != perOrder.end(); ++it) orders.push_back({it.value(), it.key()});
    std::sort(orders.begin(), orders.end());
    if (orders.empty()) throw std::runtime_error("the demo database has no report rows");
    const double typical = orders[orders.size() / 2].second;
    const double largest = orders.back().second;

    const int runs = 21;
    auto singleOrder = [&](const char* name, double id) {
      std::vector<double> statement, load;
      int rows = 0;
      for (int i = 0; i < runs; ++i) {
        statement.push_back(statementMs(dados, id));
        load.push_back(loadMs(dados, id, &rows));
      }
      dados.cds_Relatorio.close();
      std::printf("%s_rows: %d rows\n", name, rows);
      std::printf("%s_statement_ms: %.2f ms\n", name, median(statement));
      std::printf("%s_load_ms: %.2f ms\n", name, median(load));
    };
    singleOrder("single_order", typical);
    singleOrder("largest_order", largest);
    std::printf("production_orders_with_rows: %d orders\n", static_cast<int>(orders.size()));
    Global_Library = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_report_data_set: %s\n", e.what());
    return 1;
  }
  return 0;
}
