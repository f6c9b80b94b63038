// Recording: free-run while every set is recorded against the same free-run without, the
// recording's writes against plain writes of the same bytes, and memory while the queue is full.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> recording(bool quick);
}  // namespace bench
