#include <cstdio>

#include "host/Commands.h"

namespace host {

int runSql(const QStringList&) {
  std::fprintf(stderr, "rastreio sql: not available in this build yet\n");
  return 1;
}

}  // namespace host
