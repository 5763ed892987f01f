/*
 * Hands each driver's entry to the data access registry, the embedded one first, then ODBC.
 */
#include "session/DatabaseDrivers.h"

#include "data_access/DriverRegistry.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "data_access/drivers/odbc/OdbcDriver.h"

void registerDatabaseDrivers() {
  data::registerDriver(data::embeddedDriverEntry());
  data::registerDriver(data::odbcDriverEntry());
}
