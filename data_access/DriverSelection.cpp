/*
 * Turns the Database parameter into a driver kind and builds the matching driver, with ODBC as the
 * outcome when no embedded form fits.
 */
#include "data_access/DriverSelection.h"

#include <QFileInfo>

#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "data_access/drivers/odbc/OdbcDriver.h"

namespace data {

DriverKind driverKindFor(const ConnectionParams& params) {
  const QString database = params.value("Database").trimmed();
  // Tested first, so "odbc:x.db" goes to ODBC although it ends in ".db".
  if (database.startsWith("odbc:", Qt::CaseInsensitive)) return DriverKind::Odbc;
  if (database == ":memory:" || database.startsWith("embedded:", Qt::CaseInsensitive) ||
      database.endsWith(".db", Qt::CaseInsensitive) || QFileInfo(database).isFile())
    return DriverKind::Embedded;
  return DriverKind::Odbc;
}

std::unique_ptr<Driver> createDriverFor(const ConnectionParams& params) {
  if (driverKindFor(params) == DriverKind::Odbc) return std::make_unique<OdbcDriver>();
  return std::make_unique<EmbeddedDriver>();
}

}  // namespace data
