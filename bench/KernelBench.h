// The panes' kernels alone against libyuv's: the reduction of four pages into the panes, their
// conversion to 32 bits, and how close libyuv's box filter comes to the exact area average.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> kernels(bool quick);
}
