#pragma once
// Which driver a connection uses. The Database parameter decides:
//  - ":memory:", a path ending in ".db", "embedded:<path>", or the path of an
//    existing file: the embedded database (EmbeddedDriver);
//  - "odbc:<DSN or ODBC connection text>", or anything else (an Oracle
//    service name as the suite's hosts give it, taken as an ODBC DSN): the
//    server driver (OdbcDriver).
#include <memory>

#include "data_access/Driver.h"

namespace data {

enum class DriverKind { Embedded, Odbc };

// The kind of driver that the parameters choose.
DriverKind driverKindFor(const ConnectionParams& params);

std::unique_ptr<Driver> createDriverFor(const ConnectionParams& params);

}  // namespace data
