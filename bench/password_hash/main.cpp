// One PBKDF2-HMAC-SHA256 password hash at 60,000 iterations, the work of one
// of the two password checks of every connection to the embedded database.
//
//   bench_password_hash [--quick]
//
// Prints pbkdf2_60000_ms (the compression the login uses on this processor)
// and pbkdf2_60000_portable_ms (the portable compression), each the fastest
// of several runs (three with --quick).
#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "embedded_db/Pbkdf2.h"

namespace {

// The fastest of `runs` hashes in ms; negative when the hash differs from
// `expected` (or between runs).
double fastest(int runs, embedded::sha256::Compress compress, QByteArray& expected) {
  const QByteArray password = "bench-password-account";
  const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const QByteArray hash = embedded::pbkdf2Sha256(password, salt, 60000, compress);
    times.push_back(t.nsecsElapsed() / 1e6);
    if (expected.isEmpty()) expected = hash;
    if (hash != expected) return -1;
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;
  const int runs = quick ? 3 : 10;
  QByteArray hash;
  const double chosen = fastest(runs, embedded::sha256::compress(), hash);
  const double portable = fastest(runs, embedded::sha256::compressPortable, hash);
  if (chosen < 0 || portable < 0) {
    std::fprintf(stderr, "the compressions gave different hashes\n");
    return 1;
  }
  std::printf("pbkdf2_60000_ms: %.1f ms\n", chosen);
  std::printf("pbkdf2_60000_portable_ms: %.1f ms\n", portable);
  return 0;
}
