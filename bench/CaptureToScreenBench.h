// Capture to screen: GrabAll(0) + ShowImages + the four panes painted, against copying the four
// pages once and drawing four prepared images into four plain widgets.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> captureToScreen(bool quick);
}
