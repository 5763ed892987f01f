#pragma once
// The module's global library connected to a benchmark's demo database, as
// the host connects it: the benchmarks that measure through the module's own
// components (its session connection, providers and data sets) start here.
#include <QString>

#include "bench/demo_order/DemoOrder.h"

class TGlobal_Library;

namespace bench {

// Makes the library the global one and opens its connection to the database
// under the account, for company 1, the role password taken from the
// environment as the host's set-up does.
void connectLibrary(TGlobal_Library& library, const QString& path, const BenchAccount& account);

}  // namespace bench
