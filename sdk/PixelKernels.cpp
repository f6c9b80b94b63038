// Pixel kernels of the panes; see PixelKernels.h.
#include "PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yol {
namespace {

constexpr uint32_t Opaque = 0xFF000000u;

uint32_t greyPixel(uint32_t level) {
    return Opaque | level * 0x010101u;
}

// Eight levels, 0 or 255, for each value of a byte of a binarized row.
struct MonoTable {
    uint8_t levels[256][8];
    MonoTable() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                levels[b][i] = (b >> (7 - i)) & 1 ? 255 : 0;
    }
};

void addTaps(double origin, double zoom, int p, int length, AreaTaps& taps) {
    const double b0 = std::max(0.0, origin + p / zoom);
    const double b1 = std::min(double(length), origin + (p + 1) / zoom);
    const int s0 = std::clamp(int(std::floor(b0)), 0, length - 1);
    const int s1 = std::clamp(int(std::ceil(b1)), s0 + 1, length);
    const double total = b1 - b0;
    // Rounded on the running sum, the weights add up to WeightOne exactly, so that a flat page
    // stays flat.
    double covered = 0;
    uint32_t given = 0;
    int first = -1, last = -1;
    const int start = int(taps.weights.size());
    for (int s = s0; s < s1; ++s) {
        covered += std::min(s + 1.0, b1) - std::max(double(s), b0);
        const uint32_t upTo =
            s + 1 == s1 || total <= 0
                ? WeightOne
                : std::min(WeightOne, uint32_t(std::lround(covered / total * WeightOne)));
        const uint32_t weight = upTo - given;
        given = upTo;
        // Slivers too thin for a weight are left out instead of read for nothing.
        if (weight == 0 && first < 0)
            continue;
        if (first < 0)
            first = s;
        taps.weights.push_back(weight);
        if (weight > 0)
            last = s;
        if (given == WeightOne)
            break;
    }
    taps.weights.resize(size_t(start + last - first + 1));
    taps.first.push_back(first);
    taps.count.push_back(last - first + 1);
    taps.start.push_back(start);
}

}  // namespace

void areaTaps(double origin, double zoom, int p0, int p1, int length, AreaTaps& taps) {
    taps.first.clear();
    taps.count.clear();
    taps.start.clear();
    taps.weights.clear();
    if (length <= 0 || zoom <= 0)
        return;
    for (int p = p0; p < p1; ++p)
        addTaps(origin, zoom, p, length, taps);
}

namespace scalar {

void greyToRgb32(const uint8_t* src, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = greyPixel(src[i]);
}

void weightRow(const uint8_t* src, uint32_t weight, uint16_t* acc, int n, bool first) {
    const uint32_t w = std::min(weight, 0xFFFFu);
    if (first)
        for (int i = 0; i < n; ++i)
            acc[i] = uint16_t((uint32_t(src[i]) * 256u * w) >> 16);
    else
        for (int i = 0; i < n; ++i)
            acc[i] = uint16_t(acc[i] + ((uint32_t(src[i]) * 256u * w) >> 16));
}

}  // namespace scalar

#if defined(__SSE2__)

void greyToRgb32(const uint8_t* src, uint32_t* dst, int n) {
    const __m128i opaque = _mm_set1_epi32(int(Opaque));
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
    scalar::greyToRgb32(src + i, dst + i, n - i);
}

void weightRow(const uint8_t* src, uint32_t weight, uint16_t* acc, int n, bool first) {
    const __m128i w = _mm_set1_epi16(short(std::min(weight, 0xFFFFu)));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        // Levels unpacked above a zero byte are 256 times the level; the high half of the
        // product with the weight is then the weighted level in 8.8 fixed point.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), w);
        __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), w);
        __m128i* a = reinterpret_cast<__m128i*>(acc + i);
        if (!first) {
            lo = _mm_add_epi16(lo, _mm_loadu_si128(a));
            hi = _mm_add_epi16(hi, _mm_loadu_si128(a + 1));
        }
        _mm_storeu_si128(a, lo);
        _mm_storeu_si128(a + 1, hi);
    }
    scalar::weightRow(src + i, weight, acc + i, n - i, first);
}

#else

void greyToRgb32(const uint8_t* src, uint32_t* dst, int n) {
    scalar::greyToRgb32(src, dst, n);
}

void weightRow(const uint8_t* src, uint32_t weight, uint16_t* acc, int n, bool first) {
    scalar::weightRow(src, weight, acc, n, first);
}

#endif

void greyToRgb32Mapped(const uint8_t* src, const int* map, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = greyPixel(src[map[i]]);
}

void monoToGrey(const uint8_t* bits, int first, uint8_t* dst, int n) {
    static const MonoTable table;
    int i = 0;
    // Bit by bit up to a byte boundary, then a byte's eight levels at a time.
    for (; i < n && (first + i) % 8 != 0; ++i) {
        const int x = first + i;
        dst[i] = (bits[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
    for (; i + 8 <= n; i += 8)
        std::memcpy(dst + i, table.levels[bits[(first + i) / 8]], 8);
    for (; i < n; ++i) {
        const int x = first + i;
        dst[i] = (bits[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
}

void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst) {
    const int n = taps.size();
    const uint32_t* weights = taps.weights.data();
    // Levels in 8.8 fixed point times weights that add up to WeightOne: 24 bits of fraction.
    constexpr int Fraction = 24;
    for (int i = 0; i < n; ++i) {
        const uint16_t* a = acc + (taps.first[i] - base);
        const uint32_t* w = weights + taps.start[i];
        uint64_t sum = 0;
        for (int k = 0; k < taps.count[i]; ++k)
            sum += uint64_t(w[k]) * a[k];
        dst[i] = greyPixel(uint32_t((sum + (uint64_t(1) << (Fraction - 1))) >> Fraction));
    }
}

}  // namespace yol
