// Pixel kernels of the panes; see PixelKernels.h.
#include "PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PixelKernelForms.h"

namespace yol {
namespace {

// Eight levels, 0 or 255, for each value of a byte of a binarized row.
struct MonoTable {
    uint8_t levels[256][8];
    // Bit 7 gives the first level, so byte 0xA0 becomes 255, 0, 255 and then five zeros.
    MonoTable() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                levels[b][i] = (b >> (7 - i)) & 1 ? 255 : 0;
    }
};

// Appends one output pixel's taps. taps.width must already be set and be at least c.s1 - c.s0,
// since the resize below zero-fills a slot of that width and the loop fills only its front.
void addTaps(const Cover& c, AreaTaps& taps) {
    const size_t at = taps.weights.size();
    taps.first.push_back(c.s0);
    taps.weights.resize(at + size_t(taps.width), 0);
    const double total = c.b1 - c.b0;
    // Rounded on the running sum, the weights add up to WeightOne exactly, so that a flat page
    // stays flat.
    double covered = 0;
    int given = 0;
    for (int s = c.s0; s < c.s1; ++s) {
        covered += shareOf(s, c);
        // Each weight is the step between two rounded running totals. A stretch [2.5, 5) has
        // shares 0.5, 1 and 1 of 2.5, totals 6553, 19660 and 32767, and so weights 6553, 13107 and
        // 13107. The last pixel takes whatever remains, and an empty stretch gives its first pixel
        // the full weight instead of dividing by zero.
        const int upTo = s + 1 == c.s1 || total <= 0
                             ? WeightOne
                             : std::min(WeightOne, int(std::lround(covered / total * WeightOne)));
        taps.weights[at + size_t(s - c.s0)] = int16_t(upTo - given);
        given = upTo;
    }
    taps.end = std::max(taps.end, c.s1);
}

// A white page shows the range: its weighted level of 32639 times 32767 is about 2^30, which fits
// an int even with the half added, and shifts down to 255.
int reduced(int sum) {
    return (sum + SumHalf) >> SumFraction;
}

}  // namespace

// At zoom 0.4 from origin 0, pixel 1 covers [2.5, 5), so s0 is 2 and s1 is 5. The clamps keep at
// least one source pixel in range even where the stretch is empty; length must be at least 1.
Cover coverOf(double origin, double zoom, int p, int length) {
    const double b0 = std::max(0.0, origin + p / zoom);
    const double b1 = std::min(double(length), origin + (p + 1) / zoom);
    const int s0 = std::clamp(int(std::floor(b0)), 0, length - 1);
    const int s1 = std::clamp(int(std::ceil(b1)), s0 + 1, length);
    return {b0, b1, s0, s1};
}

double shareOf(int s, const Cover& c) {
    return std::max(0.0, std::min(s + 1.0, c.b1) - std::max(double(s), c.b0));
}

void areaTaps(double origin, double zoom, int p0, int p1, int length, AreaTaps& taps) {
    // A zoom above 0 tells a stored request from taps never made.
    if (taps.zoom > 0 && origin == taps.origin && zoom == taps.zoom && p0 == taps.p0 &&
        p1 == taps.p1 && length == taps.length)
        return;
    taps.origin = origin;
    taps.zoom = zoom;
    taps.p0 = p0;
    taps.p1 = p1;
    taps.length = length;
    taps.width = 0;
    taps.first.clear();
    taps.weights.clear();
    taps.begin = taps.end = 0;
    if (length <= 0 || zoom <= 0 || p1 <= p0)
        return;
    // The widest cover must be known before any taps are added, because all outputs share one
    // stride in the weights.
    int most = 0;
    for (int p = p0; p < p1; ++p) {
        const Cover c = coverOf(origin, zoom, p, length);
        most = std::max(most, c.s1 - c.s0);
    }
    // Rounded up to whole blocks: 3 pixels need 8 taps, 9 need 16.
    taps.width = (most + TapBlock - 1) / TapBlock * TapBlock;
    taps.begin = coverOf(origin, zoom, p0, length).s0;
    for (int p = p0; p < p1; ++p)
        addTaps(coverOf(origin, zoom, p, length), taps);
}

namespace portable {

void greyToRgb32(const uint8_t* src, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = greyPixel(src[i]);
}

void weightRows(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                int from, int to) {
    // Cleared first, so that no rows at all leave zeros.
    for (int i = from; i < to; ++i)
        acc[i] = 0;
    for (int k = 0; k < count; ++k) {
        const uint32_t w = uint32_t(std::clamp<int>(weights[k], 0, WeightOne));
        const uint8_t* src = rows[k];
        for (int i = from; i < to; ++i)
            acc[i] = uint16_t(acc[i] + ((uint32_t(src[i]) * 256u * w) >> 16));
    }
}

void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst) {
    reduceRowFrom(acc, base, taps, 0, dst);
}

void reduceRowFrom(const uint16_t* acc, int base, const AreaTaps& taps, int from, uint32_t* dst) {
    const int16_t* w = taps.weights.data() + size_t(from) * size_t(taps.width);
    for (int i = from; i < taps.size(); ++i, w += taps.width) {
        // All width taps are read, also those of weight 0, which is why acc must be readable past
        // the last covered pixel.
        const uint16_t* a = acc + (taps.first[i] - base);
        int sum = 0;
        for (int k = 0; k < taps.width; ++k)
            sum += w[k] * int(a[k]);
        dst[i] = greyPixel(uint32_t(reduced(sum)));
    }
}

}  // namespace portable

int rowsAtOnce(const uint8_t* const* rows, int count) {
    // The distance between the first two rows stands for the spacing of all.
    if (count > 1 && (rows[1] - rows[0]) % 4096 == 0)
        return 1;
    return 8;
}

const std::vector<KernelForms>& kernelForms() {
    static const std::vector<KernelForms> forms = [] {
        std::vector<KernelForms> all = x86KernelForms();
        // Coming last, it keeps the list from being empty where there are no vector forms.
        all.push_back(
            {"portable", portable::greyToRgb32, portable::weightRows, portable::reduceRow});
        return all;
    }();
    return forms;
}

namespace {
const KernelForms& fastest() {
    // The list is never changed once built, so the reference stays valid.
    static const KernelForms& forms = kernelForms().front();
    return forms;
}
}  // namespace

void greyToRgb32(const uint8_t* src, uint32_t* dst, int n) {
    fastest().greyToRgb32(src, dst, n);
}

void weightRows(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                int from, int to) {
    fastest().weightRows(rows, weights, count, acc, from, to);
}

void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst) {
    fastest().reduceRow(acc, base, taps, dst);
}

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
    // With first 5 and n 14, bits 5 to 7 went singly, byte 1 is copied here, and bits 16 to 18 are
    // left to the last loop, so nothing is written past dst + n.
    for (; i + 8 <= n; i += 8)
        std::memcpy(dst + i, table.levels[bits[(first + i) / 8]], 8);
    for (; i < n; ++i) {
        const int x = first + i;
        dst[i] = (bits[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
}

}  // namespace yol
