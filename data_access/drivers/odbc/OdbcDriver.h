#pragma once
// The server driver: a database reached through unixODBC (for the suite's
// Oracle server, Oracle's ODBC driver). Statements go to the server as
// written, except that each ":name" parameter mark becomes an ODBC "?" bound
// to the value of that name. Result columns are described as Oracle reports
// them (see DataTypes.h). Texts travel as UTF-8 (for Oracle, set NLS_LANG to
// an AL32UTF8 character set in the environment).
//
// Connection: see OdbcConnectionString.h. The password goes to the ODBC
// driver in the connection text only; the errors are the driver's
// diagnostics as it gives them, which never repeat that text.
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

namespace data {

class OdbcDriver : public Driver {
 public:
  OdbcDriver();
  ~OdbcDriver() override;

  void open(const ConnectionParams& params) override;
  void close() override;
  bool isOpen() const override;
  std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
  QString name() const override { return "odbc"; }

  struct Handles;

 private:
  std::shared_ptr<Handles> h_;
};

}  // namespace data
