#pragma once
// Deterministic demo data for the embedded suite database: companies (one
// with a BMP logo, one without; permitted and forbidden), active and inactive
// production lines, production tables and orders over several months,
// products, animals, producers, farms, transit documents and invoices,
// slaughter lots and purchase orders, received traced items, boxes with cold
// chambers, pallets and warehouse addresses. The weighings cover the three
// branches of the report statement and rows that no branch returns.
//
// The same options give the same suite data (the password hashes differ:
// their salts are random).
#include <QString>
#include <cstdint>

#include "embedded_db/server/ServerSetup.h"

namespace host {

struct DemoOptions {
  std::int64_t weighings = 20000;  // deboning weighings to generate
  std::uint64_t seed = 1;
  embedded::ServerSetup server;    // account, role password
};

struct DemoStatistics {
  std::int64_t weighings = 0;
  std::int64_t animals = 0;
  std::int64_t productionTables = 0;
  std::int64_t productionOrders = 0;
  std::int64_t boxes = 0;
  std::int64_t companies = 0;
  double seconds = 0.0;  // wall time of the whole generation
};

// Builds a new database file at path (an existing file is replaced only once
// the new one is complete). Throws platform::Error naming what failed.
DemoStatistics generateDemoDatabase(const QString& path, const DemoOptions& options);

}  // namespace host
