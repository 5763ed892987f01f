/*
 * Hashes data of any length with SHA-256. Hasher::add cuts the incoming bytes into 64-byte blocks
 * and folds each into the running state through a compression function; finish pads the rest, adds
 * the length and writes the state out as the digest. hash does both for a message held in one
 * piece. compress decides between the hardware and the portable compression, which share the round
 * constants here.
 */
#include "embedded_db/Sha256.h"

#include <algorithm>
#include <cstring>

namespace embedded::sha256 {

const std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

namespace {

// n must stay between 1 and 31, since a shift by 32 is undefined; the callers pass constants from
// 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::uint32_t loadBigEndian(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

}  // namespace

void compressPortable(State& state, const unsigned char* block) {
  std::uint32_t w[64];
  for (int t = 0; t < 16; ++t) w[t] = loadBigEndian(block + 4 * t);
  // Each further word depends on words up to sixteen places back, so the order is fixed. The sums
  // rely on unsigned wraparound at 32 bits.
  for (int t = 16; t < 64; ++t) {
    const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[t] + w[t];
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The state still holds its values from before the block and is added to, not replaced, so
  // blocks chain.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

Compress compress() {
  // A static local, so the processor is asked on the first call only.
  static const Compress chosen = compressHardware() ? compressHardware() : compressPortable;
  return chosen;
}

// Leaves fewer than 64 bytes buffered, which finish needs to have room for its 0x80. After a piece
// of 100 bytes, 36 are buffered; a next piece of 30 gives 28 to fill that block and leaves 2.
void Hasher::add(const unsigned char* data, std::size_t size) {
  // An empty piece may come with a null pointer, which memcpy must not get even for zero bytes.
  if (size == 0) return;
  length_ += size;
  if (buffered_ > 0) {
    const std::size_t take = std::min(size, kBlockSize - buffered_);
    std::memcpy(buffer_.data() + buffered_, data, take);
    buffered_ += take;
    data += take;
    size -= take;
    if (buffered_ < kBlockSize) return;
    fn_(state_, buffer_.data());
    buffered_ = 0;
  }
  for (; size >= kBlockSize; data += kBlockSize, size -= kBlockSize) fn_(state_, data);
  if (size > 0) std::memcpy(buffer_.data(), data, size);
  buffered_ = size;
}

Digest Hasher::finish() {
  // 0x80, zeros up to 56 bytes into a block, then the length in bits.
  const std::uint64_t bits = length_ * 8;
  buffer_[buffered_++] = 0x80;
  // The length needs the last 8 bytes. A 55-byte tail plus 0x80 just fits; with 56 the count is
  // 57, so this block is closed with zeros and the length goes into another.
  if (buffered_ > kBlockSize - 8) {
    std::memset(buffer_.data() + buffered_, 0, kBlockSize - buffered_);
    fn_(state_, buffer_.data());
    buffered_ = 0;
  }
  std::memset(buffer_.data() + buffered_, 0, kBlockSize - 8 - buffered_);
  // Big-endian: the lowest byte goes last, so a 3-byte message ends in 24.
  for (int i = 0; i < 8; ++i) buffer_[kBlockSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  fn_(state_, buffer_.data());
  buffered_ = 0;
  Digest out;
  storeBigEndian(state_, out.data());
  return out;
}

Digest hash(const unsigned char* data, std::size_t size, Compress fn) {
  Hasher h(fn);
  h.add(data, size);
  return h.finish();
}

// Shifts rather than a memory copy, so the bytes come out the same on any processor: 0x6a09e667
// becomes 6a 09 e6 67.
void storeBigEndian(const State& state, unsigned char* out) {
  for (std::size_t i = 0; i < state.size(); ++i) {
    out[4 * i] = static_cast<unsigned char>(state[i] >> 24);
    out[4 * i + 1] = static_cast<unsigned char>(state[i] >> 16);
    out[4 * i + 2] = static_cast<unsigned char>(state[i] >> 8);
    out[4 * i + 3] = static_cast<unsigned char>(state[i]);
  }
}

}  // namespace embedded::sha256
