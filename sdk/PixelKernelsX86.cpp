// The x86-64 forms of the pane kernels, SSE2 (every x86-64 processor), AVX2 and AVX-512BW, each
// compiled for its instruction set alone and chosen when the program starts.
#include "PixelKernelForms.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <algorithm>
#include <array>

namespace yol {
namespace {

// ---- SSE2 ----

void greyToRgb32Sse2(const uint8_t* src, uint32_t* dst, int n) {
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i lo = _mm_unpacklo_epi8(v, v);
        const __m128i hi = _mm_unpackhi_epi8(v, v);
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(out, _mm_or_si128(_mm_unpacklo_epi16(lo, lo), opaque));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_unpackhi_epi16(lo, lo), opaque));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_unpacklo_epi16(hi, hi), opaque));
        _mm_storeu_si128(out + 3, _mm_or_si128(_mm_unpackhi_epi16(hi, hi), opaque));
    }
    portable::greyToRgb32(src + i, dst + i, n - i);
}

void weightRowsSse2(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                    int from, int to) {
    const __m128i zero = _mm_setzero_si128();
    int i = from;
    for (; i + 16 <= to; i += 16) {
        __m128i lo = zero, hi = zero;
        for (int k = 0; k < count; ++k) {
            // Levels unpacked above a zero byte are 256 times the level; the high half of the
            // product with the weight is then the weighted level.
            const __m128i w = _mm_set1_epi16(weights[k]);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            lo = _mm_add_epi16(lo, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), w));
            hi = _mm_add_epi16(hi, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + i + 8), hi);
    }
    portable::weightRows(rows, weights, count, acc, i, to);
}

void reduceRowSse2(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst) {
    // Weighted levels stay below 2^15, so they multiply as signed 16-bit numbers: eight taps a
    // multiply-and-add.
    const int16_t* w = taps.weights.data();
    for (int i = 0; i < taps.size(); ++i) {
        const uint16_t* a = acc + (taps.first[i] - base);
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < taps.width; k += TapBlock, w += TapBlock)
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
        dst[i] = greyPixel(uint32_t((_mm_cvtsi128_si32(sum) + SumHalf) >> SumFraction));
    }
}

// ---- AVX2 ----

// Byte j of each 32-bit pixel p of 128-bit lane l takes level 4 l + p of a lane's copy of sixteen
// levels; the fourth byte, 0x80, takes none and is set opaque after. The AVX2 form takes lanes 0-1
// and 2-3 in turn, the AVX-512 form all four at once; made once, not at each of a paint's rows.
alignas(64) constexpr std::array<int8_t, 64> GreySpread = [] {
    std::array<int8_t, 64> m{};
    for (int lane = 0; lane < 4; ++lane)
        for (int p = 0; p < 4; ++p)
            for (int b = 0; b < 4; ++b)
                m[size_t(lane * 16 + p * 4 + b)] = b == 3 ? int8_t(0x80) : int8_t(4 * lane + p);
    return m;
}();

__attribute__((target("avx2"))) void greyToRgb32Avx2(const uint8_t* src, uint32_t* dst, int n) {
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i m01 = _mm256_load_si256(reinterpret_cast<const __m256i*>(GreySpread.data()));
    const __m256i m23 = _mm256_load_si256(reinterpret_cast<const __m256i*>(GreySpread.data() + 32));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(v, m01), opaque));
        _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(v, m23), opaque));
    }
    greyToRgb32Sse2(src + i, dst + i, n - i);
}

__attribute__((target("avx2"))) void weightRowsAvx2(const uint8_t* const* rows,
                                                    const int16_t* weights, int count,
                                                    uint16_t* acc, int from, int to) {
    const int group = rowsAtOnce(rows, count);
    int end = from;
    for (int g = 0; g == 0 || g < count; g += group) {
        const int g1 = std::min(count, g + group);
        int i = from;
        for (; i + 32 <= to; i += 32) {
            __m256i* out = reinterpret_cast<__m256i*>(acc + i);
            __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
            if (g > 0) {
                lo = _mm256_loadu_si256(out);
                hi = _mm256_loadu_si256(out + 1);
            }
            for (int k = g; k < g1; ++k) {
                const __m256i w = _mm256_set1_epi16(weights[k]);
                const __m128i* s = reinterpret_cast<const __m128i*>(rows[k] + i);
                const __m256i a = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(s)), 8);
                const __m256i b =
                    _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(s + 1)), 8);
                lo = _mm256_add_epi16(lo, _mm256_mulhi_epu16(a, w));
                hi = _mm256_add_epi16(hi, _mm256_mulhi_epu16(b, w));
            }
            _mm256_storeu_si256(out, lo);
            _mm256_storeu_si256(out + 1, hi);
        }
        end = i;
    }
    portable::weightRows(rows, weights, count, acc, end, to);
}

// The taps' products of two output pixels, one a 128-bit lane: four sums of pairs each.
__attribute__((target("avx2"))) __m256i tapPairs(const uint16_t* a0, const uint16_t* a1,
                                                 const int16_t* w, int width) {
    __m256i sum = _mm256_setzero_si256();
    for (int k = 0; k < width; k += TapBlock) {
        const __m256i levels = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(a1 + k),
                                                   reinterpret_cast<const __m128i*>(a0 + k));
        const __m256i weights =
            _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + width + k)));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(levels, weights));
    }
    return sum;
}

__attribute__((target("avx2"))) void reduceRowAvx2(const uint16_t* acc, int base,
                                                   const AreaTaps& taps, uint32_t* dst) {
    const int width = taps.width;
    const int16_t* w = taps.weights.data();
    const int* first = taps.first.data();
    const __m256i half = _mm256_set1_epi32(SumHalf);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i spread = _mm256_set1_epi32(0x010101);
    // Lane l of the sums holds outputs l, 2 + l, 4 + l, 6 + l: put back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= taps.size(); i += 8, w += 8 * width) {
        const uint16_t* a = acc - base;
        const __m256i s0 = tapPairs(a + first[i], a + first[i + 1], w, width);
        const __m256i s1 = tapPairs(a + first[i + 2], a + first[i + 3], w + 2 * width, width);
        const __m256i s2 = tapPairs(a + first[i + 4], a + first[i + 5], w + 4 * width, width);
        const __m256i s3 = tapPairs(a + first[i + 6], a + first[i + 7], w + 6 * width, width);
        __m256i sum = _mm256_hadd_epi32(_mm256_hadd_epi32(s0, s1), _mm256_hadd_epi32(s2, s3));
        sum = _mm256_srli_epi32(_mm256_add_epi32(sum, half), SumFraction);
        sum = _mm256_permutevar8x32_epi32(sum, order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_mullo_epi32(sum, spread), opaque));
    }
    portable::reduceRowFrom(acc, base, taps, i, dst);
}

// ---- AVX-512BW ----

__attribute__((target("avx512f,avx512bw"))) void greyToRgb32Avx512(const uint8_t* src,
                                                                   uint32_t* dst, int n) {
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i mask = _mm512_load_si512(GreySpread.data());
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        // The zero-masked form: the plain one trips GCC 12's uninitialized-use warning.
        const __m512i v = _mm512_maskz_broadcast_i32x4(
            0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm512_storeu_si512(dst + i, _mm512_or_si512(_mm512_shuffle_epi8(v, mask), opaque));
    }
    greyToRgb32Sse2(src + i, dst + i, n - i);
}

__attribute__((target("avx512f,avx512bw"))) void weightRowsAvx512(const uint8_t* const* rows,
                                                                  const int16_t* weights, int count,
                                                                  uint16_t* acc, int from, int to) {
    const int group = rowsAtOnce(rows, count);
    int end = from;
    for (int g = 0; g == 0 || g < count; g += group) {
        const int g1 = std::min(count, g + group);
        int i = from;
        for (; i + 64 <= to; i += 64) {
            __m512i lo = _mm512_setzero_si512(), hi = _mm512_setzero_si512();
            if (g > 0) {
                lo = _mm512_loadu_si512(acc + i);
                hi = _mm512_loadu_si512(acc + i + 32);
            }
            for (int k = g; k < g1; ++k) {
                const __m512i w = _mm512_set1_epi16(weights[k]);
                const __m256i* s = reinterpret_cast<const __m256i*>(rows[k] + i);
                const __m512i a = _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(s)), 8);
                const __m512i b =
                    _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(s + 1)), 8);
                lo = _mm512_add_epi16(lo, _mm512_mulhi_epu16(a, w));
                hi = _mm512_add_epi16(hi, _mm512_mulhi_epu16(b, w));
            }
            _mm512_storeu_si512(acc + i, lo);
            _mm512_storeu_si512(acc + i + 32, hi);
        }
        end = i;
    }
    weightRowsAvx2(rows, weights, count, acc, end, to);
}

// GCC 12's AVX-512 intrinsics fill their unused operands with a deliberately uninitialized
// vector, which its own warnings then report once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Of the sixteen chunks of eight taps that 16 / Blocks outputs have, chunks 4 r .. 4 r + 3 (chunk
// c is block c % Blocks of output c / Blocks), each multiplied and added in a 128-bit lane.
template <int Blocks>
__attribute__((target("avx512f,avx512bw"))) __m512i chunkProducts(const uint16_t* a,
                                                                  const int* first,
                                                                  const int16_t* w, int r) {
    // Where chunk c + k starts. (A lambda does not take the function's instruction set: this one
    // holds no vector.)
    const int c = 4 * r;
    const auto at = [=](int k) { return a + first[(c + k) / Blocks] + 8 * ((c + k) % Blocks); };
    __m512i levels;
    if constexpr (Blocks == 1) {
        levels = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at(0))));
        levels =
            _mm512_inserti32x4(levels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(1))), 1);
        levels =
            _mm512_inserti32x4(levels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(2))), 2);
        levels =
            _mm512_inserti32x4(levels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(3))), 3);
    } else {
        // Two chunks of one output lie side by side.
        levels = _mm512_inserti64x4(
            _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at(0)))),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at(2))), 1);
    }
    return _mm512_madd_epi16(levels, _mm512_loadu_si512(w + 32 * r));
}

// For each block b, where each output's sum of block b lies once the lanes are summed: chunk c's
// sum is element 4 (c % 4) + c / 4.
template <int Blocks>
constexpr std::array<std::array<int32_t, 16>, Blocks> blockOrder() {
    std::array<std::array<int32_t, 16>, Blocks> order{};
    for (int b = 0; b < Blocks; ++b)
        for (int o = 0; o < 16 / Blocks; ++o) {
            const int c = o * Blocks + b;
            order[size_t(b)][size_t(o)] = 4 * (c % 4) + c / 4;
        }
    return order;
}

// Taps `8 Blocks` wide: sixteen chunks of eight, 16 / Blocks outputs, at a time.
template <int Blocks>
__attribute__((target("avx512f,avx512bw"))) void reduceRowAvx512Blocks(const uint16_t* acc,
                                                                       int base,
                                                                       const AreaTaps& taps,
                                                                       uint32_t* dst) {
    constexpr int Outputs = 16 / Blocks;
    static constexpr auto Order = blockOrder<Blocks>();
    const __m512i half = _mm512_set1_epi32(SumHalf);
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i spread = _mm512_set1_epi32(0x010101);
    const uint16_t* a = acc - base;
    const int16_t* w = taps.weights.data();
    int i = 0;
    for (; i + Outputs <= taps.size(); i += Outputs, w += 128) {
        const int* first = taps.first.data() + i;
        const __m512i r0 = chunkProducts<Blocks>(a, first, w, 0);
        const __m512i r1 = chunkProducts<Blocks>(a, first, w, 1);
        const __m512i r2 = chunkProducts<Blocks>(a, first, w, 2);
        const __m512i r3 = chunkProducts<Blocks>(a, first, w, 3);
        // Each lane's four sums added: element j of lane l is then chunk 4 j + l's.
        const __m512i t0 =
            _mm512_add_epi32(_mm512_unpacklo_epi32(r0, r1), _mm512_unpackhi_epi32(r0, r1));
        const __m512i t1 =
            _mm512_add_epi32(_mm512_unpacklo_epi32(r2, r3), _mm512_unpackhi_epi32(r2, r3));
        const __m512i chunks =
            _mm512_add_epi32(_mm512_unpacklo_epi64(t0, t1), _mm512_unpackhi_epi64(t0, t1));
        __m512i sum = _mm512_setzero_si512();
        for (int b = 0; b < Blocks; ++b)
            sum = _mm512_add_epi32(
                sum, _mm512_permutexvar_epi32(_mm512_loadu_si512(Order[size_t(b)].data()), chunks));
        sum = _mm512_srli_epi32(_mm512_add_epi32(sum, half), SumFraction);
        const __m512i pixels = _mm512_or_si512(_mm512_mullo_epi32(sum, spread), opaque);
        _mm512_mask_storeu_epi32(dst + i, __mmask16((1u << Outputs) - 1), pixels);
    }
    portable::reduceRowFrom(acc, base, taps, i, dst);
}

__attribute__((target("avx512f,avx512bw"))) void reduceRowAvx512(const uint16_t* acc, int base,
                                                                 const AreaTaps& taps,
                                                                 uint32_t* dst) {
    switch (taps.width) {
        case 8:
            return reduceRowAvx512Blocks<1>(acc, base, taps, dst);
        case 16:
            return reduceRowAvx512Blocks<2>(acc, base, taps, dst);
        case 32:
            return reduceRowAvx512Blocks<4>(acc, base, taps, dst);
        default:
            return reduceRowAvx2(acc, base, taps, dst);
    }
}

#pragma GCC diagnostic pop

}  // namespace

std::vector<KernelForms> x86KernelForms() {
    std::vector<KernelForms> forms;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx2"))
        forms.push_back({"AVX-512BW", greyToRgb32Avx512, weightRowsAvx512, reduceRowAvx512});
    if (__builtin_cpu_supports("avx2"))
        forms.push_back({"AVX2", greyToRgb32Avx2, weightRowsAvx2, reduceRowAvx2});
    forms.push_back({"SSE2", greyToRgb32Sse2, weightRowsSse2, reduceRowSse2});
    return forms;
}

}  // namespace yol

#else

namespace yol {
std::vector<KernelForms> x86KernelForms() {
    return {};
}
}  // namespace yol

#endif
