/*
 * Keeps one process-wide list of driver entries and picks from it by a connection's Database
 * parameter. createDriverFor calls the factory of the entry that driverFor finds.
 */
#include "data_access/DriverRegistry.h"

#include <vector>

namespace data {
namespace {

std::vector<DriverEntry>& entries() {
  static std::vector<DriverEntry> registered;
  return registered;
}

}  // namespace

void registerDriver(const DriverEntry& entry) {
  for (DriverEntry& e : entries()) {
    if (e.name == entry.name) {
      e = entry;
      return;
    }
  }
  entries().push_back(entry);
}

// The result points into the registered vector, so a later registerDriver that appends an entry
// can leave it dangling; use it at once.
const DriverEntry* driverFor(const ConnectionParams& params) {
  const QString database = params.value("Database").trimmed();
  for (const DriverEntry& e : entries())
    if (!e.prefix.isEmpty() && database.startsWith(e.prefix, Qt::CaseInsensitive)) return &e;
  for (const DriverEntry& e : entries())
    if (e.serves && e.serves(database)) return &e;
  for (const DriverEntry& e : entries())
    if (e.fallback) return &e;
  return nullptr;
}

std::unique_ptr<Driver> createDriverFor(const ConnectionParams& params) {
  const DriverEntry* entry = driverFor(params);
  return entry && entry->create ? entry->create() : nullptr;
}

}  // namespace data
