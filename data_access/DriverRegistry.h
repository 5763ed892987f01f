#pragma once
// Which driver a connection uses. The data access layer names no driver: the
// program registers the drivers it offers (the session module registers the
// embedded database's and the server's, see session/DatabaseDrivers.h), each
// with the Database parameters it serves, and a connection opens with the
// driver that serves its Database parameter (trimmed):
//  1. the driver whose prefix begins it ("embedded:", "odbc:");
//  2. else the first registered driver whose serves() takes it;
//  3. else the driver registered as the fallback.
// Registering a driver under a name already registered replaces the entry.
// Drivers are registered at start-up, on the module's one thread.
#include <QString>
#include <memory>

#include "data_access/Driver.h"

namespace data {

struct DriverEntry {
  QString name;    // as the driver's name() gives it
  QString prefix;  // with its colon; compared without regard to letter case
  // Other Database parameters the driver takes (nullptr: none).
  bool (*serves)(const QString& database) = nullptr;
  // Takes what no other driver serves.
  bool fallback = false;
  std::unique_ptr<Driver> (*create)() = nullptr;
};

void registerDriver(const DriverEntry& entry);

// The entry of the driver that the parameters choose; nullptr when none does.
const DriverEntry* driverFor(const ConnectionParams& params);

// A new driver of that entry; nullptr when none serves the parameters.
std::unique_ptr<Driver> createDriverFor(const ConnectionParams& params);

}  // namespace data
