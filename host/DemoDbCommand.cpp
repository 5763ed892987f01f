#include <cstdio>

#include "host/Commands.h"

namespace host {

int runDemoDb(const QStringList&) {
  std::fprintf(stderr, "rastreio demo-db: not available in this build yet\n");
  return 1;
}

}  // namespace host
