// The recall trace and the rows-to-spreadsheet writers:
//
//   recall_one_animal_ms    the boxes of one animal by its identification
//                           number on a generated demo database of 1,000,000
//                           weighings (50,000 with --quick), through the
//                           recall's query, provider and client data set on
//                           the session connection: median over a sample of
//                           animals, from opening the rows to all loaded;
//   recall_one_day_ms       the boxes of one slaughter day, likewise;
//   xlsx_rows_per_s_100k    the traceability report's 100,000 rows (10,000
//                           with --quick) written as XLSX;
//   csv_rows_per_s_100k     the same rows as CSV.
//
//   bench_recall [--quick] [--regenerate] [--plan] [--spreadsheets]
//
// --plan prints the SQLite plan of the recall by number (which indexes it
// uses); --spreadsheets runs only the spreadsheet figures (no database).
// Beside each spreadsheet figure, the process's CPU time per row shows
// how much of the wall time a loaded machine took away.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "../report_pdf/BenchRows.h"
#include "bench/demo_order/DemoOrder.h"
#include "bench/demo_order/DemoSession.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"
#include "reports/RowsToSpreadsheet.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "reports/U_RRastreabilidadeReversaRelatorio.h"
#include "reports/U_RRastreabilidadeReversaSQL.h"
#include "session/U_Global_Library.h"

namespace {

const bench::BenchAccount kAccount = {"KALMO", "bench-recall-account-5T", "BENCHRECALLROLE5T", 1000};

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString demoDatabase(std::int64_t weighings, bool regenerate) {
  return bench::generatedDatabase("recall", weighings, regenerate, kAccount);
}

// A spread of identification numbers and slaughter days of the database.
void sample(const QString& path, QStringList* numbers, std::vector<platform::Value>* days) {
  auto db = bench::openDemo(path, kAccount);
  auto st = db->prepare("select numero_dia from kalmo_pec.dia where mod(id_dia, 997) = 1");
  st->execute();
  while (st->next()) *numbers << st->value(0).toText();
  auto d = db->prepare("select distinct data_abate from kalmo_pec.registro_abate");
  d->execute();
  int i = 0;
  while (d->next())
    if (i++ % 17 == 0) days->push_back(d->value(0));
}

void printPlan(const QString& path, const QString& number) {
  auto db = bench::openDemo(path, kAccount);
  auto st = db->prepare(reports::SqlRastreabilidadeReversa().join('\n'));
  for (const QString& n : st->parameterNames()) st->bind(n, platform::Value());
  st->bind("numero_dia", number);
  st->execute();
  if (qEnvironmentVariableIsSet("RASTREIO_BENCH_SQL")) std::printf("# sql: %s\n", qPrintable(st->sqliteSql()));
  const QByteArray sql = "EXPLAIN QUERY PLAN " + st->sqliteSql().toUtf8();
  sqlite3_stmt* plan = nullptr;
  if (sqlite3_prepare_v2(db->nativeHandle(), sql.constData(), -1, &plan, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(plan) == SQLITE_ROW)
    std::printf("# plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  sqlite3_finalize(plan);
}

double loadMs(TRelatorioRastreabilidadeReversa& recall, const TFiltrosReversa& filters, int* rows) {
  QElapsedTimer t;
  t.start();
  recall.Carrega(filters);
  const double ms = msSince(t);
  *rows = recall.cds_Reversa.recordCount();
  recall.cds_Reversa.close();
  return ms;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

struct Rate {
  double wall;  // rows per second of wall time
  double cpu;   // rows per second of the process's CPU time
};

Rate rowsPerSecond(bench::BenchData& data, reports::SpreadsheetFormat format, const QString& file, int rows) {
  // The generated rows carry every printed column but the line's name.
  std::vector<reports::SpreadsheetColumn> columns;
  for (const reports::SpreadsheetColumn& c : reports::ColunasPlanilhaDesossa())
    if (data.report().Dados.cds_Relatorio.findField(c.field)) columns.push_back(c);
  QElapsedTimer t;
  const double cpu = cpuSeconds();
  t.start();
  reports::writeRows(data.report().Dados.cds_Relatorio, columns, file, format);
  return {rows / (t.nsecsElapsed() / 1e9), rows / (cpuSeconds() - cpu)};
}

double medianOf(const std::vector<Rate>& rates, double Rate::*figure) {
  std::vector<double> v;
  for (const Rate& r : rates) v.push_back(r.*figure);
  return median(v);
}

// The recall figures on the demo database of `weighings` weighings.
void recallFigures(const QStringList& args, bool quick) {
  const std::int64_t weighings = quick ? 50000 : 1000000;
  const QString path = demoDatabase(weighings, args.contains("--regenerate"));
  QStringList numbers;
  std::vector<platform::Value> days;
  sample(path, &numbers, &days);
  if (numbers.isEmpty() || days.empty()) throw platform::Error("the demo database has no animals");
  if (args.contains("--plan")) printPlan(path, numbers.first());

  TGlobal_Library library;
  bench::connectLibrary(library, path, kAccount);
  {
    TRelatorioRastreabilidadeReversa recall;
    std::vector<double> animal, day;
    int rows = 0;
    long long boxes = 0;
    for (const QString& n : numbers.mid(0, 40)) {
      TFiltrosReversa f;
      f.Sisbov = n;
      animal.push_back(loadMs(recall, f, &rows));
      boxes += rows;
    }
    for (const platform::Value& d : days) {
      TFiltrosReversa f;
      f.ckDataAbate = true;
      f.DataAbate = d.toDateTime();
      day.push_back(loadMs(recall, f, &rows));
    }
    std::printf("demo_db_weighings: %lld rows\n", static_cast<long long>(weighings));
    std::printf("recall_one_animal_ms: %.2f ms\n", median(animal));
    std::printf("recall_one_animal_boxes: %.1f boxes\n", static_cast<double>(boxes) / std::min<int>(40, numbers.size()));
    std::printf("recall_one_day_ms: %.1f ms\n", median(day));
  }
  Global_Library = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains("--quick");
  try {
    if (!args.contains("--spreadsheets")) recallFigures(args, quick);

    const int rows = quick ? 10000 : 100000;
    bench::BenchData data(rows, QImage());
    QTemporaryDir dir;
    std::vector<Rate> xlsx, csv;
    for (int i = 0; i < 3; ++i) {
      xlsx.push_back(rowsPerSecond(data, reports::SpreadsheetFormat::Xlsx, dir.filePath("r.xlsx"), rows));
      csv.push_back(rowsPerSecond(data, reports::SpreadsheetFormat::Csv, dir.filePath("r.csv"), rows));
    }
    std::printf("xlsx_rows_per_s_100k: %.0f rows/s\n", medianOf(xlsx, &Rate::wall));
    std::printf("xlsx_rows_per_cpu_s_100k: %.0f rows/s\n", medianOf(xlsx, &Rate::cpu));
    std::printf("csv_rows_per_s_100k: %.0f rows/s\n", medianOf(csv, &Rate::wall));
    std::printf("csv_rows_per_cpu_s_100k: %.0f rows/s\n", medianOf(csv, &Rate::cpu));
    std::printf("xlsx_file_100k: %.1f MB\n", QFileInfo(dir.filePath("r.xlsx")).size() / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_recall: %s\n", e.what());
    return 1;
  }
  return 0;
}
