// Free-run on the window's own timer: frame sets per second against the rig's rate, CPU per frame
// set; and the long soak at FrameRate=0 with its memory and failure count.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> freeRun(bool quick);
std::vector<Row> soak(bool quick);
}  // namespace bench
