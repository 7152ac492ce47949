#include "tools/zip/zip_crc.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define DROPLET_FOLDED_CRC 1
#endif

namespace droplet {
namespace {

// zlib's crc32 over any size (its length is an unsigned int).
std::uint32_t TableCrc(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const std::size_t count = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    crc = static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(count)));
    bytes += count;
    size -= count;
  }
  return crc;
}

#ifdef DROPLET_FOLDED_CRC
// Folding by carry-less multiplication (Gopal et al., "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", Intel, 2009), for the reflected polynomial 0xEDB88320. The
// constants are x^(n) mod P for the folding distances (4 × 128 and 128 bits), then the reduction
// from 64 to 32 bits and Barrett's (mu and P).
#define DROPLET_CLMUL __attribute__((target("pclmul,sse4.1")))

DROPLET_CLMUL inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `x` carried 2 × 64 bits further by the constants `k` (x^(d+32) and x^(d-32) mod P, for distance d).
DROPLET_CLMUL inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// The raw CRC register (not inverted) over `size` bytes: at least 64, a multiple of 16.
DROPLET_CLMUL std::uint32_t FoldedCrc(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  const __m128i by512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i by128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i to32 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x1 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(bytes + 16), x3 = Load(bytes + 32), x4 = Load(bytes + 48);
  bytes += 64;
  size -= 64;
  for (; size >= 64; bytes += 64, size -= 64) {
    x1 = _mm_xor_si128(Fold(x1, by512), Load(bytes));
    x2 = _mm_xor_si128(Fold(x2, by512), Load(bytes + 16));
    x3 = _mm_xor_si128(Fold(x3, by512), Load(bytes + 32));
    x4 = _mm_xor_si128(Fold(x4, by512), Load(bytes + 48));
  }
  x1 = _mm_xor_si128(Fold(x1, by128), x2);
  x1 = _mm_xor_si128(Fold(x1, by128), x3);
  x1 = _mm_xor_si128(Fold(x1, by128), x4);
  for (; size >= 16; bytes += 16, size -= 16) x1 = _mm_xor_si128(Fold(x1, by128), Load(bytes));

  // 128 bits to 64, 64 to 32, then Barrett's reduction to the remainder.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by128, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), to32, 0x00), _mm_srli_si128(x1, 4));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

// CPUID leaf 1: ECX bit 1 is PCLMULQDQ, bit 19 SSE4.1 (asked directly: GCC's own processor
// check brings a table of every model into the program).
bool CanFold() {
  static const bool can = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSE4_1) != 0;
  }();
  return can;
}
#endif

}  // namespace

std::uint32_t ZipCrc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
#ifdef DROPLET_FOLDED_CRC
  if (size >= 64 && CanFold()) {
    const std::size_t folded = size & ~std::size_t{15};
    crc = ~FoldedCrc(~crc, bytes, folded);
    bytes += folded;
    size -= folded;
  }
#endif
  return TableCrc(crc, bytes, size);
}

}  // namespace droplet
