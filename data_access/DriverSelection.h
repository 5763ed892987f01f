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

std::unique_ptr<Driver> createDriverFor(const ConnectionParams& params);

}  // namespace data
