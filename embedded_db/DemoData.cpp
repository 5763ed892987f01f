/*
 * Defines the demo database's entry point, which throws whatever its arguments are.
 */
#include "embedded_db/DemoData.h"

#include "embedded_db/Error.h"

namespace embedded {

DemoStatistics generateDemoDatabase(const QString&, const DemoOptions&) {
  throw Error("The demo generator is not available yet");
}

}  // namespace embedded
