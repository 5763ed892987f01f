#include "embedded_db/Pbkdf2.h"

#include <algorithm>

namespace embedded {
namespace {

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

}  // namespace

// HMAC(K, m) = H((K ^ opad) || H((K ^ ipad) || m)). The key blocks K ^ ipad
// and K ^ opad are the same for every iteration, so the states after them are
// computed once; each iteration is then one block for the inner hash (the
// 32-byte U, padded) and one for the outer (the inner hash, padded the same).
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        sha256::Compress compress) {
  using namespace sha256;
  unsigned char key[kBlockSize] = {};
  if (static_cast<std::size_t>(password.size()) > kBlockSize) {
    const Digest hashed = hash(bytes(password), password.size(), compress);
    std::copy(hashed.begin(), hashed.end(), key);
  } else {
    std::copy(bytes(password), bytes(password) + password.size(), key);
  }
  unsigned char pad[kBlockSize];
  Hasher inner(compress), outer(compress);
  for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = key[i] ^ 0x36;
  inner.add(pad, kBlockSize);
  for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = key[i] ^ 0x5c;
  outer.add(pad, kBlockSize);

  // U1 = HMAC(password, salt || INT(1)).
  Hasher first = inner;
  first.add(bytes(salt), salt.size());
  static const unsigned char blockIndex[4] = {0, 0, 0, 1};
  first.add(blockIndex, sizeof blockIndex);
  const Digest innerDigest = first.finish();
  Hasher firstOuter = outer;
  firstOuter.add(innerDigest.data(), innerDigest.size());
  const Digest u1 = firstOuter.finish();

  // Later U: a block holding the 32-byte message after a 64-byte key block,
  // so the padding and the length (96 bytes, 768 bits) never change.
  unsigned char block[kBlockSize] = {};
  std::copy(u1.begin(), u1.end(), block);
  block[kDigestSize] = 0x80;
  block[kBlockSize - 2] = 0x03;
  const State innerStart = inner.state();
  const State outerStart = outer.state();
  Digest result = u1;
  for (int n = 1; n < iterations; ++n) {
    State state = innerStart;
    compress(state, block);
    storeBigEndian(state, block);
    state = outerStart;
    compress(state, block);
    storeBigEndian(state, block);
    for (std::size_t i = 0; i < kDigestSize; ++i) result[i] ^= block[i];
  }
  return QByteArray(reinterpret_cast<const char*>(result.data()), static_cast<qsizetype>(result.size()));
}

}  // namespace embedded
