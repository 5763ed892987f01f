// The SHA-256 compression on the x86 SHA extensions (SHA-NI), about four
// times the speed of the portable one. Built for any x86 target through
// function attributes, and used only when CPUID says the processor has them.
#include "embedded_db/Sha256.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>

namespace embedded::sha256 {
namespace {

// The instructions keep the state as two vectors, ABEF and CDGH, and do two
// rounds per sha256rnds2 with the message words plus round constants in the
// vector's low half. The message schedule keeps four vectors of four words:
// msg1 and msg2 compute the next four words from the previous sixteen.
__attribute__((target("sha,sse4.1"))) void compressSha(State& state, const unsigned char* block) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  const __m128i abefStart = abef;
  const __m128i cdghStart = cdgh;

  __m128i w[4];
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    if (i < 4) w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byteSwap);
    __m128i words = _mm_add_epi32(w[i % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * i])));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
    if (i >= 3 && i < 15) {
      // The words of the next group: the w[t-7] term, then sigma1 of w[t-2].
      __m128i& next = w[(i + 1) % 4];
      next = _mm_add_epi32(next, _mm_alignr_epi8(w[i % 4], w[(i + 3) % 4], 4));
      next = _mm_sha256msg2_epu32(next, w[i % 4]);
    }
    words = _mm_shuffle_epi32(words, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
    // w[t-16] + sigma0(w[t-15]) for the group after three more.
    if (i >= 1 && i < 13) w[(i + 3) % 4] = _mm_sha256msg1_epu32(w[(i + 3) % 4], w[i % 4]);
  }

  abef = _mm_add_epi32(abef, abefStart);
  cdgh = _mm_add_epi32(cdgh, cdghStart);
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

bool hasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & (1u << 29));
}

}  // namespace

Compress compressHardware() {
  static const bool available = hasShaExtensions();
  return available ? compressSha : nullptr;
}

}  // namespace embedded::sha256

#else

namespace embedded::sha256 {
Compress compressHardware() { return nullptr; }
}  // namespace embedded::sha256

#endif
