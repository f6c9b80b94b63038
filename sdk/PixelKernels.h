// Pixel kernels of the panes: 8-bit levels to opaque 32-bit grey, binarized rows to levels, and the
// 8-bit area average that shrinks a page, in the fastest form this processor runs.
#pragma once

#include <cstdint>
#include <vector>

namespace yol {

// The weights of one output pixel's sources add up to this: the largest signed 16-bit number, so
// that one vector instruction multiplies and adds eight of them.
constexpr int WeightOne = 32767;
// The taps' width is a multiple of this.
constexpr int TapBlock = 8;

// How each output pixel along one axis takes its level from the source pixels it covers: output
// pixel i averages source pixels first[i] .. first[i] + width - 1 with the weights from
// weights[i * width] on. All have the same number of taps, a multiple of TapBlock; the taps beyond
// the pixels an output pixel covers weigh 0, and may lie beyond the source's end.
struct AreaTaps {
    int width = 0;
    std::vector<int> first;
    std::vector<int16_t> weights;
    // The source pixels that some tap of weight above 0 takes: [begin, end).
    int begin = 0;
    int end = 0;
    int size() const { return int(first.size()); }
    // What they were made for, so that the same request leaves them as they are.
    double origin = 0, zoom = 0;
    int p0 = 0, p1 = 0, length = 0;
};

// The taps of output pixels p0 .. p1 - 1 at `zoom` (0 < zoom < 1) over a source of `length`
// pixels, output pixel p covering [origin + p / zoom, origin + (p + 1) / zoom) of the source, cut
// to the source. Each output pixel must cover some of it. The vectors keep their capacity; the
// request of the last call again leaves the taps as they are.
void areaTaps(double origin, double zoom, int p0, int p1, int length, AreaTaps& taps);

// dst[i] := the opaque grey 0xFFvvvvvv of level src[i].
void greyToRgb32(const uint8_t* src, uint32_t* dst, int n);
// dst[i] := the opaque grey of level src[map[i]].
void greyToRgb32Mapped(const uint8_t* src, const int* map, uint32_t* dst, int n);
// dst[i] := 255 or 0 for bit first + i of a binarized row, most significant bit first.
void monoToGrey(const uint8_t* bits, int first, uint8_t* dst, int n);
// acc[i] := the sum over k < count of rows[k][i] * weights[k] / 256, for i in [from, to): levels
// weighted by up to WeightOne, in 7 bits of fraction, each product cut ((256 level weight) >> 16).
// The weights must not add up to more than WeightOne.
void weightRows(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                int from, int to);
// dst[i] := the opaque grey of output pixel i of `taps` over the weighted row `acc`, whose element
// 0 is source pixel `base`, rounded to the nearest level. `acc` holds a value (any) for every tap,
// also for those beyond the source.
void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst);

// The kernels above that have vector forms, in one instruction set's forms. All forms give the
// same results.
struct KernelForms {
    const char* name;
    void (*greyToRgb32)(const uint8_t*, uint32_t*, int);
    void (*weightRows)(const uint8_t* const*, const int16_t*, int, uint16_t*, int, int);
    void (*reduceRow)(const uint16_t*, int, const AreaTaps&, uint32_t*);
};
// The forms this processor runs, as found when the program starts, the fastest first (the one
// the functions above use); the last is the portable C++ form.
const std::vector<KernelForms>& kernelForms();

}  // namespace yol
