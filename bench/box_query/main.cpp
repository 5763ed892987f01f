// The report's box query run as often as the report runs it for one
// production order (once per product group, always with the same
// parameters), on the demo database the whole-program benchmarks share, with
// the embedded database's result cache off and then on.
//
//   bench_box_query [--quick]
//
// Prints box_query_repeats_uncached_ms and box_query_repeats_cached_ms (CPU
// time of all the runs, every cell read) and their ratio.
#include <QCoreApplication>
#include <cstdio>
#include <ctime>

#include "bench/demo_order/DemoOrder.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

namespace {

constexpr int kRuns = 1800;  // the product groups of a typical order

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every run read to its end, every cell looked at; returns the CPU time.
double runAll(embedded::Database& db, double order, int runs, long long& rows) {
  auto st = db.prepare(reports::SqlCaixas().join('\n'));
  const double start = cpuMs();
  std::size_t sum = 0;
  for (int i = 0; i < runs; ++i) {
    st->bind("ordem_producao", platform::Value(order));
    st->bind("numero_caixa", platform::Value(0.0));
    st->execute();
    while (st->next()) {
      for (int c = 0; c < static_cast<int>(st->columns().size()); ++c) sum += st->cell(c).kind + st->cell(c).size;
      ++rows;
    }
  }
  if (sum == 42) std::fprintf(stderr, " ");  // keeps the reads
  return cpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const QString path = bench::demoDatabase(quick ? 50000 : 1000000, false);
  const bench::DemoOrder order = bench::typicalOrder(path);
  if (order.table.isEmpty()) {
    std::fprintf(stderr, "no production order with weighings\n");
    return 1;
  }
  auto db = bench::openDemo(path, bench::demoAccount());
  const int runs = quick ? kRuns / 10 : kRuns;
  long long uncachedRows = 0, cachedRows = 0;
  db->setResultCaching(false);
  const double uncached = runAll(*db, order.table.toDouble(), runs, uncachedRows);
  db->setResultCaching(true);
  const double cached = runAll(*db, order.table.toDouble(), runs, cachedRows);
  if (uncachedRows != cachedRows) {
    std::fprintf(stderr, "the cached runs read %lld rows, SQLite's %lld\n", cachedRows, uncachedRows);
    return 1;
  }
  std::printf("box_query_repeats_uncached_ms: %.0f ms\n", uncached);
  std::printf("box_query_repeats_cached_ms: %.0f ms\n", cached);
  std::printf("box_query_repeats_cache_speedup: %.1fx\n", cached > 0 ? uncached / cached : 0.0);
  std::printf("box_query_rows_per_run: %lld rows\n", uncachedRows / runs);
  return 0;
}
