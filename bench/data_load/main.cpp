// Loads every row of two statements into a client data set through the whole
// chain (Connection -> Query -> Provider -> ClientDataSet) and, in the same
// run, steps the same translated statements with bare SQLite reading every
// value: the physical limit. Prints the rates, their ratio and the bytes per
// row the client data set holds.
//
//   bench_data_load [--quick] [--regenerate] [--only plain_select|report_statement]
//
// The demo database (1,000,000 weighings; 50,000 with --quick) is generated
// once and kept under the build folder; the generation time printed is the
// one measured when it was made.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <functional>

#include "PlainTable.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "embedded_db/server/Database.h"
#include "host/DemoData.h"
#include "embedded_db/server/Schema.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

namespace {

// The benchmark's own throw-away account in its own demo database.
const char* const kUser = "KALMO";
const char* const kPassword = "bench-account-7Q";
const char* const kRolePassword = "BENCHROLE7Q";

struct Bind {
  QString name;
  platform::Value value;
  data::FieldType type;
};

// Processor time of this thread: steadier than the wall clock on a machine
// that other work shares, and the same yardstick for both sides.
class CpuTimer {
 public:
  void start() { start_ = now(); }
  double seconds() const { return now() - start_; }

 private:
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
  }
  double start_ = 0;
};

struct Measured {
  double seconds = 0;
  long long rows = 0;
  std::size_t bytes = 0;
};

std::vector<Bind> reportBinds() {
  using data::FieldType;
  return {{"linha_producao", 0.0, FieldType::Float},        {"ordem_producao", 0.0, FieldType::Float},
          {"data_producao_inicial", {}, FieldType::Date},   {"data_producao_final", {}, FieldType::Date},
          {"data_abate", {}, FieldType::Date},              {"numero_caixa", 0.0, FieldType::Float}};
}

void enableRole(embedded::Database& db) { db.execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword); }

// Bare SQLite: the statement as the embedded database translates it, stepped
// directly, every column read in its stored form.
Measured bare(const QString& path, const QString& sql, const std::vector<Bind>& binds) {
  auto db = embedded::Database::open(path, kUser, kPassword);
  enableRole(*db);
  Measured m;
  CpuTimer timer;
  timer.start();
  auto st = db->prepare(sql);
  for (const Bind& b : binds) st->bind(b.name, b.value);
  st->execute();
  sqlite3_stmt* s = st->nativeStatement();
  const int columns = static_cast<int>(st->columns().size());  // without a hidden sort key
  std::uint64_t checksum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: checksum += static_cast<std::uint64_t>(sqlite3_column_int64(s, c)); break;
        case SQLITE_FLOAT: checksum += static_cast<std::uint64_t>(sqlite3_column_double(s, c)); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
          const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
          const int n = sqlite3_column_bytes(s, c);
          checksum += n ? p[0] + static_cast<std::uint64_t>(n) : 0;
          break;
        }
        default: break;
      }
    }
    ++m.rows;
  }
  m.seconds = timer.seconds();
  if (checksum == 42) std::fprintf(stderr, " ");  // keeps the reads
  return m;
}

// The whole chain, as the report window runs it.
Measured chain(const QString& path, const QStringList& sql, const std::vector<Bind>& binds) {
  data::registerDriver(data::embeddedDriverEntry());
  data::Connection connection;
  connection.params().set("Database", path);
  connection.params().set("User_Name", kUser);
  connection.params().set("Password", kPassword);
  connection.mapRules = {{data::DataType::FmtBCD, 0, 38, 1, 38, data::DataType::Double},
                         {data::DataType::BCD, 0, 2, 0, 0, data::DataType::SByte},
                         {data::DataType::BCD, 3, 4, 0, 0, data::DataType::Int16},
                         {data::DataType::BCD, 5, 8, 0, 0, data::DataType::Int32},
                         {data::DataType::DateTime, -1, -1, -1, -1, data::DataType::DateTimeStamp}};
  connection.providerCompatibility = true;
  connection.afterConnect = [](data::Connection& c) {
    data::withTemporaryQuery(c, [](data::Query& q) {
      q.setSqlText(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
      q.execSql();
    });
  };
  connection.open();
  data::Query query(&connection);
  query.setSql(sql);
  for (const Bind& b : binds) {
    data::Param& p = query.paramByName(b.name);
    p.setDataType(b.type);
    p.setValue(b.value);
  }
  data::Provider provider(&query);
  data::ClientDataSet cds;
  cds.setProvider(&provider);
  Measured m;
  CpuTimer timer;
  timer.start();
  cds.open();
  m.seconds = timer.seconds();
  m.rows = cds.recordCount();
  m.bytes = cds.rowBytes();
  return m;
}

void report(const char* name, const QString& path, const QStringList& sql, const std::vector<Bind>& binds, bool bytesFigure,
            int rounds) {
  // Alternate the two and keep the best of each, so that neither gains from
  // a cache the other warmed.
  Measured b, c;
  for (int round = 0; round < rounds; ++round) {
    Measured x = bare(path, sql.join('\n'), binds);
    Measured y = chain(path, sql, binds);
    if (round == 0 || x.seconds < b.seconds) b = x;
    if (round == 0 || y.seconds < c.seconds) c = y;
  }
  if (b.rows != c.rows) std::fprintf(stderr, "warning: %s: %lld rows stepped, %lld loaded\n", name, b.rows, c.rows);
  const double bareRate = b.rows / b.seconds;
  const double loadRate = c.rows / c.seconds;
  std::printf("rows_%s: %lld rows\n", name, c.rows);
  std::printf("bare_rows_per_s_%s: %.0f rows/s\n", name, bareRate);
  std::printf("load_rows_per_s_%s: %.0f rows/s\n", name, loadRate);
  std::printf("load_ratio_%s: %.2fx\n", name, loadRate / bareRate);
  if (bytesFigure) std::printf("bytes_per_row_report: %.0f B\n", c.rows ? double(c.bytes) / c.rows : 0.0);
  else std::printf("bytes_per_row_%s: %.0f B\n", name, c.rows ? double(c.bytes) / c.rows : 0.0);
  std::fflush(stdout);
}

double generatedDatabase(const QString& path, std::int64_t weighings, bool regenerate) {
  const QString secondsFile = path + ".seconds";
  if (!regenerate && QFileInfo::exists(path) && QFileInfo::exists(secondsFile) &&
      embedded::suiteSchemaVersion(path) == embedded::kSuiteSchemaVersion) {
    QFile f(secondsFile);
    if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed().toDouble();
  }
  QFile::remove(path);
  QFile::remove(secondsFile);
  host::DemoOptions options;
  options.weighings = weighings;
  options.server.user = kUser;
  options.server.password = kPassword;
  options.server.rolePassword = kRolePassword;
  options.server.hashIterations = 1000;
  QElapsedTimer timer;
  timer.start();
  host::generateDemoDatabase(path, options);
  const double seconds = timer.nsecsElapsed() / 1e9;
  bench::addPlainTable(path);
  QFile f(secondsFile);
  if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(seconds, 'f', 3));
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains("--quick");
  const bool regenerate = args.contains("--regenerate");
  const std::int64_t weighings = quick ? 50000 : 1000000;
  try {
    QDir().mkpath(RASTREIO_BENCH_DATA_DIR);
    const QString path = QString(RASTREIO_BENCH_DATA_DIR) + "/demo_" + QString::number(weighings) + ".db";
    const double generation = generatedDatabase(path, weighings, regenerate);
    std::printf("demo_db_weighings: %lld rows\n", static_cast<long long>(weighings));
    std::printf("demo_db_generate_s_1m: %.1f s\n", generation);
    std::fflush(stdout);
    const int only = static_cast<int>(args.indexOf("--only"));
    auto wanted = [&](const char* name) { return only < 0 || args.value(only + 1) == name; };
    if (wanted("plain_select")) report("plain_select", path, {QString("select * from ") + bench::kPlainTable}, {}, false, quick ? 3 : 2);
    if (wanted("report_statement")) report("report_statement", path, reports::SqlRelatorio(), reportBinds(), true, 2);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_data_load: %s\n", e.what());
    return 1;
  }
  return 0;
}
