// The pane kernels' forms for each instruction set, behind PixelKernels.h's choice among them.
#pragma once

#include <vector>

#include "PixelKernels.h"
#include "QuadReduction.h"

namespace yol {

// A weighted row's levels carry 7 bits of fraction; times weights that add up to WeightOne
// (about 2^15), a per-column sum carries 22.
constexpr int SumFraction = 22;
constexpr int SumHalf = 1 << (SumFraction - 1);

// The opaque grey 0xFFvvvvvv of `level`.
inline uint32_t greyPixel(uint32_t level) {
    return 0xFF000000u | level * 0x010101u;
}

// Along one axis, the stretch [b0, b1) of the source under output pixel p, cut to the source, and
// the source pixels [s0, s1) it covers some of.
struct Cover {
    double b0, b1;
    int s0, s1;
};
Cover coverOf(double origin, double zoom, int p, int length);
// How much of source pixel s lies in the stretch.
double shareOf(int s, const Cover& c);

// The portable forms, which the vector forms also use for the pixels of a row past their last
// whole block.
namespace portable {
void greyToRgb32(const uint8_t* src, uint32_t* dst, int n);
void weightRows(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                int from, int to);
void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst);
// reduceRow's outputs `from` on.
void reduceRowFrom(const uint16_t* acc, int base, const AreaTaps& taps, int from, uint32_t* dst);
void quadRow(const uint8_t* const* rows, const uint16_t* weights, int count,
             const uint8_t* const* ahead, int aheadCount, const QuadTaps& taps, float rowScale,
             QuadWork& work, uint32_t* dst);
}  // namespace portable

// How many rows the vector forms sum in registers before adding them to the row of sums: a few,
// but one at a time where rows lie a multiple of 4 KiB apart, whose loads would contend for the
// same cache sets (measured: at 4096 pixels a row, eight at once run at two thirds the speed).
int rowsAtOnce(const uint8_t* const* rows, int count);

// The x86-64 forms this processor runs, the fastest first; none elsewhere.
std::vector<KernelForms> x86KernelForms();
std::vector<QuadForm> x86QuadForms();

}  // namespace yol
