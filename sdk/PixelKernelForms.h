// The pane kernels' forms for each instruction set, behind PixelKernels.h's choice among them.
#pragma once

#include <vector>

#include "PixelKernels.h"

namespace yol {

// The portable forms, which the vector forms also use for the pixels of a row past their last
// whole block.
namespace portable {
void greyToRgb32(const uint8_t* src, uint32_t* dst, int n);
void weightRows(const uint8_t* const* rows, const int16_t* weights, int count, uint16_t* acc,
                int from, int to);
void reduceRow(const uint16_t* acc, int base, const AreaTaps& taps, uint32_t* dst);
// reduceRow's outputs `from` on.
void reduceRowFrom(const uint16_t* acc, int base, const AreaTaps& taps, int from, uint32_t* dst);
}  // namespace portable

// How many rows the vector forms sum in registers before adding them to the row of sums: a few,
// but one at a time where rows lie a multiple of 4 KiB apart, whose loads would contend for the
// same cache sets (measured: at 4096 pixels a row, eight at once run at two thirds the speed).
int rowsAtOnce(const uint8_t* const* rows, int count);

// The x86-64 forms this processor runs, the fastest first; none elsewhere.
std::vector<KernelForms> x86KernelForms();

}  // namespace yol
