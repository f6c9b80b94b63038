// What the sync monitor's window costs during free-run: CPU per set with it open against closed.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> monitor(bool quick);
}  // namespace bench
