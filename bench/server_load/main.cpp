// Reads a million rows of one typed table (a 64-bit key, a text, two decimal
// numbers, a date and time, a whole number) into a client data set through
// the whole chain (Connection -> Query -> Provider -> ClientDataSet): once
// through the server driver from a private PostgreSQL server on the loopback
// address (the tests' own fixture), once through the embedded driver from
// the same rows in an embedded suite database. Wall-clock time, the best of
// a few rounds: the server's work happens in its own processes.
//
//   bench_server_load [--quick]
//
// Prints odbc_rows_per_s_1m, embedded_rows_per_s_1m and their ratio (50,000
// rows with --quick). When the server cannot start, the ODBC figure is left
// out with the reason.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "data_access/drivers/odbc/OdbcDriver.h"
#include "embedded_db/server/Database.h"
#include "tests/data_access/SessionMapRules.h"
#include "tests/support/PostgresServer.h"

namespace {

const char kUser[] = "KALMO";
const char kPassword[] = "bench-server-load-3K";
const char kRolePassword[] = "BENCHLOAD3K";

// The session connection's settings: its map rules decide the field types.
void sessionSettings(data::Connection& c) {
  c.mapRules = data::testing::sessionMapRules();
  c.providerCompatibility = true;
}

// Seconds to load every row of the statement, the best of `rounds`.
double bestLoad(data::Connection& connection, const QString& sql, long long rows, int rounds) {
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    data::Query query(&connection);
    query.setSqlText(sql);
    data::Provider provider(&query);
    data::ClientDataSet cds;
    cds.setProvider(&provider);
    QElapsedTimer clock;
    clock.start();
    cds.open();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (cds.recordCount() != rows)
      throw std::runtime_error("loaded " + std::to_string(cds.recordCount()) + " rows, not " + std::to_string(rows));
    if (round == 0 || seconds < best) best = seconds;
  }
  return best;
}

double odbcSeconds(long long rows, int rounds) {
  testing_support::PostgresServer pg;
  if (!pg.running()) throw std::runtime_error("the PostgreSQL server could not start: " + pg.error().toStdString());
  const QString fill =
      "create table pesagem_tipada as select g::bigint as id, ('PRODUTO ' || (g % 37))::varchar(60) as produto, "
      "((g % 100000) / 1000.0)::numeric(12,3) as peso, (5 + (g % 100) / 100.0)::numeric(4,2) as ph, "
      "timestamp '2024-01-01' + g * interval '1 second' as data, (g / 40)::numeric(8) as caixa "
      "from generate_series(1, " + QString::number(rows) + ") g; "
      "alter table pesagem_tipada owner to rastreio; analyze pesagem_tipada;";
  if (!pg.admin(fill)) throw std::runtime_error(pg.error().toStdString());
  data::Connection connection;
  sessionSettings(connection);
  connection.params().set("Database", pg.database());
  connection.params().set("User_Name", testing_support::PostgresServer::kUser);
  connection.params().set("Password", pg.password());
  connection.open();
  return bestLoad(connection, "select id, produto, peso, ph, data, caixa from pesagem_tipada", rows, rounds);
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

double embeddedSeconds(long long rows, int rounds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("typed.db");
  embedded::ServerSetup setup;
  setup.user = kUser;
  setup.password = kPassword;
  setup.rolePassword = kRolePassword;
  setup.hashIterations = 1000;
  embedded::Database::create(path, setup)->close();
  // The same rows, in the embedded database's storage (dates as text).
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path.toStdString());
  try {
    exec(db,
         "BEGIN; CREATE TABLE kalmo_pcp__pesagem_tipada (id NUMBER(12), produto VARCHAR2(60), peso NUMBER(12,3), "
         "ph NUMBER(4,2), data DATE, caixa NUMBER(8)); "
         "INSERT INTO kalmo_pcp__pesagem_tipada WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < " +
             std::to_string(rows) +
             ") SELECT n, 'PRODUTO ' || (n % 37), (n % 100000) / 1000.0, 5 + (n % 100) / 100.0, "
             "datetime('2024-01-01', '+' || n || ' seconds'), n / 40 FROM g; COMMIT;");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);

  data::Connection connection;
  sessionSettings(connection);
  connection.params().set("Database", path);
  connection.params().set("User_Name", kUser);
  connection.params().set("Password", kPassword);
  connection.afterConnect = [](data::Connection& c) {
    data::withTemporaryQuery(c, [](data::Query& q) {
      q.setSqlText(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
      q.execSql();
    });
  };
  connection.open();
  return bestLoad(connection, "select id, produto, peso, ph, data, caixa from kalmo_pcp.pesagem_tipada", rows, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  data::registerDriver(data::embeddedDriverEntry());
  data::registerDriver(data::odbcDriverEntry());
  const bool quick = app.arguments().contains("--quick");
  const long long rows = quick ? 50000 : 1000000;
  const int rounds = quick ? 3 : 2;
  std::printf("server_load_rows: %lld rows\n", rows);
  double odbc = 0, embedded = 0;
  try {
    embedded = rows / embeddedSeconds(rows, rounds);
    std::printf("embedded_rows_per_s_1m: %.0f rows/s\n", embedded);
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_server_load: embedded: %s\n", e.what());
    return 1;
  }
  try {
    odbc = rows / odbcSeconds(rows, rounds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_server_load: odbc_rows_per_s_1m left out: %s\n", e.what());
    return 0;
  }
  std::printf("odbc_rows_per_s_1m: %.0f rows/s\n", odbc);
  std::printf("odbc_vs_embedded: %.2fx\n", odbc / embedded);
  return 0;
}
