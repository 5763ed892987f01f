#include <cstdio>

#include "host/Commands.h"

namespace host {

int runOpen(const QStringList&) {
  std::fprintf(stderr, "rastreio open: not available in this build yet\n");
  return 1;
}

}  // namespace host
