#include "common/crc32_clmul.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// x^n mod P for the folding distances (reflected, as 33-bit values):
// 4 x 128 bits, 128 bits, and the last 64 and 32 bits; then the Barrett
// constants (floor(x^64 / P) and P itself).
constexpr long long kFold512Low = 0x154442bd4LL, kFold512High = 0x1c6e41596LL;
constexpr long long kFold128Low = 0x1751997d0LL, kFold128High = 0x0ccaa009eLL;
constexpr long long kFold32 = 0x163cd6124LL;
constexpr long long kPoly = 0x1db710641LL, kMu = 0x1f7011641LL;

__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

bool Crc32ClmulAvailable() {
  static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return available;
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t Crc32ClmulUpdate(std::uint32_t crc, const std::uint8_t* p,
                                                                        std::size_t length) {
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64;
  length -= 64;
  const __m128i k512 = _mm_set_epi64x(kFold512High, kFold512Low);
  for (; length >= 64; length -= 64, p += 64) {
    x1 = Fold(x1, k512, Load(p));
    x2 = Fold(x2, k512, Load(p + 16));
    x3 = Fold(x3, k512, Load(p + 32));
    x4 = Fold(x4, k512, Load(p + 48));
  }
  const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
  x1 = Fold(x1, k128, x2);
  x1 = Fold(x1, k128, x3);
  x1 = Fold(x1, k128, x4);
  for (; length >= 16; length -= 16, p += 16) x1 = Fold(x1, k128, Load(p));

  // 128 bits to 64: the low half times x^64-ish constant, added to the high half.
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(k128, x1, 0x01), _mm_srli_si128(x1, 8));
  // 64 bits to 32.
  const __m128i k32 = _mm_set_epi64x(0, kFold32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k32, 0x00), _mm_srli_si128(x1, 4));
  // Barrett reduction to the 32-bit register.
  const __m128i barrett = _mm_set_epi64x(kMu, kPoly);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

#else

bool Crc32ClmulAvailable() { return false; }
std::uint32_t Crc32ClmulUpdate(std::uint32_t crc, const std::uint8_t*, std::size_t) { return crc; }

#endif
