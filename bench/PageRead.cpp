// Reading a page once; see PageRead.h.
#include "PageRead.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bench {
namespace {

// Serves as the fallback and as the tail of the vector forms; zero bytes give 0.
uint64_t sumPortable(const uint8_t* p, size_t n) {
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

#if defined(__x86_64__)
// The sum of absolute differences against zero adds 64 levels an instruction.
__attribute__((target("avx512f,avx512bw"))) uint64_t sumAvx512(const uint8_t* p, size_t n) {
    // Two running sums, so that one addition need not wait for the other's result.
    __m512i a = _mm512_setzero_si512(), b = _mm512_setzero_si512();
    const __m512i zero = _mm512_setzero_si512();
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        // Each 64-bit lane gains at most 8 * 255 = 2040 a step, so overflow is out of reach for a
        // page.
        a = _mm512_add_epi64(a, _mm512_sad_epu8(_mm512_loadu_si512(p + i), zero));
        b = _mm512_add_epi64(b, _mm512_sad_epu8(_mm512_loadu_si512(p + i + 64), zero));
    }
    // The aligned store below faults on an address that is not a multiple of 64.
    alignas(64) uint64_t lanes[8];
    _mm512_store_si512(lanes, _mm512_add_epi64(a, b));
    uint64_t sum = 0;
    for (const uint64_t lane : lanes)
        sum += lane;
    // The loop leaves up to 127 bytes: of 300 it takes 256, and the last 44 are added here.
    return sum + sumPortable(p + i, n - i);
}

// The attribute allows AVX2 in this function alone, so it may be called only after the processor
// has been checked for it.
__attribute__((target("avx2"))) uint64_t sumAvx2(const uint8_t* p, size_t n) {
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        // `v + 1` is 32 bytes on, the second half of the 64-byte step.
        const auto* v = reinterpret_cast<const __m256i*>(p + i);
        a = _mm256_add_epi64(a, _mm256_sad_epu8(_mm256_loadu_si256(v), zero));
        b = _mm256_add_epi64(b, _mm256_sad_epu8(_mm256_loadu_si256(v + 1), zero));
    }
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi64(a, b));
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + sumPortable(p + i, n - i);
}
#endif

}  // namespace

void keep(uint64_t value) {
    // An empty asm that reads the value: the compiler must compute it, and stores nothing.
    asm volatile("" : : "r"(value) : "memory");
}

// Reads the whole buffer, including any padding at the ends of rows, so the result measures
// reading and is not strictly the sum of the pixels.
uint64_t sumOfLevels(const QImage& page) {
    const uint8_t* p = page.constBits();
    const size_t n = size_t(page.sizeInBytes());
#if defined(__x86_64__)
    // Static, so the processor is asked once and later calls only test the flags, widest form
    // first.
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512)
        return sumAvx512(p, n);
    if (avx2)
        return sumAvx2(p, n);
#endif
    return sumPortable(p, n);
}

}  // namespace bench
