#pragma once
// The server driver: a database reached through unixODBC (for the suite's
// Oracle server, Oracle's ODBC driver). Statements go to the server as
// written, except that each ":name" parameter mark becomes an ODBC "?" bound
// to the value of that name. Result columns are described as Oracle reports
// them (see DataTypes.h). Texts travel as UTF-8 (for Oracle, set NLS_LANG to
// an AL32UTF8 character set in the environment).
//
// Connection: see OdbcConnectionString.h. A connect that the server does not
// answer fails after the login timeout (loginTimeoutSeconds below) instead of
// holding the caller. The password goes to the ODBC driver in the connection
// text only, which is wiped once the connect has returned; the errors are the
// driver's diagnostics as it gives them, which never repeat that text.
//
// A lost connection (the server ended the session, went down, or the network
// dropped it): the statement that meets it fails with "The connection to the
// database was lost: " and the server's or ODBC's message, and the driver
// closes. Nothing reconnects by itself: the connection then reads as closed,
// so later statements fail with the connection's "is not open" error until it
// is opened again, which connects anew (and runs the session set-up again).
//
// Reaching an Oracle server: install Oracle's Instant Client with its ODBC
// package, register its driver in /etc/odbcinst.ini (odbc_update_ini.sh does
// it) and either name a data source in /etc/odbc.ini or ~/.odbc.ini
//   [KALMOPRD]
//   Driver = Oracle 21 ODBC driver
//   ServerName = //dbhost:1521/KALMO
// and give the host "KALMOPRD" (or "odbc:KALMOPRD") as the database, or give
// the whole text: "odbc:Driver=Oracle 21 ODBC driver;DBQ=//dbhost:1521/KALMO".
// User and password come from the connection's User_Name and Password.
#include <memory>

#include "data_access/Driver.h"
#include "data_access/DriverRegistry.h"

namespace data {

// Seconds that a connect may take: the connection parameter LoginTimeout
// when it is a positive number, else kDefaultLoginTimeoutSeconds.
constexpr int kDefaultLoginTimeoutSeconds = 15;
int loginTimeoutSeconds(const ConnectionParams& params);

class OdbcDriver : public Driver {
 public:
  OdbcDriver();
  ~OdbcDriver() override;

  void open(const ConnectionParams& params) override;
  void close() override;
  bool isOpen() const override;
  std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
  QString name() const override { return "odbc"; }
  // "PostgreSQL 15.0.18 through the ODBC driver psqlodbca.so 13.02.0000"
  QString serverDescription() const override;

  struct Handles;

 private:
  std::shared_ptr<Handles> h_;
};

// The driver's registry entry: "odbc:<DSN or ODBC connection text>", and the
// fallback for any Database parameter that no other driver serves (an Oracle
// service name as the suite's hosts give it, taken as an ODBC DSN).
DriverEntry odbcDriverEntry();

}  // namespace data
