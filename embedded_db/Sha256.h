#pragma once
// SHA-256 (FIPS 180-4) at the level of its compression function, for the
// password hashing (Pbkdf2.h). Qt's hash API only hashes whole messages; the
// password hash needs the state after the HMAC key's first block, kept and
// reused for every iteration, so the compression is exposed here.
//
// Two compressions give the same results: a portable one, and one on the
// x86 SHA extensions, used when the processor has them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace embedded::sha256 {

using State = std::array<std::uint32_t, 8>;
inline constexpr std::size_t kBlockSize = 64;
inline constexpr std::size_t kDigestSize = 32;
using Digest = std::array<unsigned char, kDigestSize>;

// Folds one 64-byte block into the state.
using Compress = void (*)(State& state, const unsigned char* block);

// The hash's starting state.
inline constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The round constants, shared by both compressions.
extern const std::uint32_t kRoundConstants[64];

void compressPortable(State& state, const unsigned char* block);

// The compression on the SHA extensions; nullptr when the processor (or the
// build's target) has none.
Compress compressHardware();

// The fastest compression this processor runs, chosen once.
Compress compress();

// A message hashed from some state, kept between pieces of the message.
class Hasher {
 public:
  explicit Hasher(Compress fn = compress()) : fn_(fn) {}
  void add(const unsigned char* data, std::size_t size);
  // Pads the message and returns the hash; the hasher is then spent.
  Digest finish();
  // The state after whole blocks only: valid when the bytes added so far are
  // a whole number of blocks.
  const State& state() const { return state_; }

 private:
  Compress fn_;
  State state_ = kInitialState;
  std::array<unsigned char, kBlockSize> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

// The hash of a whole message.
Digest hash(const unsigned char* data, std::size_t size, Compress fn = compress());

// The state's words as the hash's big-endian bytes.
void storeBigEndian(const State& state, unsigned char* out);

}  // namespace embedded::sha256
