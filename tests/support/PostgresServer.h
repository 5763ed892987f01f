#pragma once
// A PostgreSQL server of the test's own, so that the server driver meets a
// real client-server database: initdb into a temporary folder, a superuser
// and a test role with SCRAM passwords made up for the run, the server
// listening only on a socket in that folder and on a free loopback port.
// PostgreSQL refuses to run as root: when the test runs as root, initdb and
// the server run as the `postgres` system user, on a folder that user owns.
//
// ODBC reaches the server through the fixture's own odbcinst.ini and odbc.ini
// in the folder (ODBCSYSINI, ODBCINI), which register PostgreSQL's ODBC driver
// and a data source (dataSource()); libpq's files (PGPASSFILE, PGSERVICEFILE,
// PGSYSCONFDIR) point into the folder and its connection variables (PGHOST,
// PGUSER, PGPASSWORD, ...) are unset, for this process and the programs it
// starts, for the fixture's life. Nothing of the machine's own PostgreSQL or
// ODBC configuration is read or changed. The server is stopped and the folder
// removed at the end; should the test die, the server goes with it.
//
// When the server cannot start (not installed, no permission), running() is
// false and error() says why; tests then skip with SKIP_WITHOUT_POSTGRES.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

class EnvironmentScope;

class PostgresServer {
 public:
  // The test role and its database.
  static constexpr const char* kUser = "rastreio";

  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool running() const { return running_; }
  const QString& error() const { return error_; }

  // The test role's password (letters, digits and ODBC's special characters).
  const QString& password() const { return password_; }
  // The data source of the fixture's odbc.ini: the test database, read in
  // packets (PostgreSQL's driver keeps a cursor on the server and fetches
  // 1,000 rows at a time, instead of the whole result at execution). Its
  // name is the fixture's own: ODBC keeps what it read of odbc.ini for the
  // life of the process, so a later fixture must not reuse a name.
  const QString& dataSource() const { return dataSource_; }
  // A connection's Database parameter for the data source.
  QString database() const { return "odbc:" + dataSource_; }
  // An ODBC connection text naming the driver, address, port and database,
  // without a data source (and without the account).
  QString connectionText() const;
  int port() const { return port_; }

  // Runs statements as the superuser through psql; false with error() when
  // one fails. `output` receives psql's unaligned rows.
  bool admin(const QString& sql, QString* output = nullptr);

  // Stops the server at once (open sessions are ended), and starts it again
  // on the same port.
  bool stop();
  bool start();

  // The server's log (for failure messages, and to look for secrets).
  QString log() const;

 private:
  bool create();
  bool launch();
  bool psql(const char* database, const QString& sql, QString* output = nullptr);
  bool runAsServer(const QString& program, const QStringList& args, QString* output = nullptr);
  QProcessEnvironment clientEnvironment() const;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<EnvironmentScope> environment_;
  QProcess server_;
  QString bin_;        // PostgreSQL's program folder
  QString odbcDriver_; // PostgreSQL's ODBC driver library
  QString dataSource_;
  QString adminPassword_;
  QString password_;
  int port_ = 0;
  bool asRoot_ = false;
  bool running_ = false;
  QString error_;
};

}  // namespace testing_support

// Skips the test (with the reason) when the private server is not running.
#define SKIP_WITHOUT_POSTGRES(server)                                                                 \
  if (!(server).running())                                                                           \
  GTEST_SKIP() << "The test's own PostgreSQL server could not start: " << qPrintable((server).error())
