// Live view of four GigE Vision fake cameras over loopback, ours beside the GStreamer pipeline a
// camera user would build for the same view.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> gigeLiveView(bool quick);
}
