// The first capture of a freshly opened rig, both boards' four pages, the Scene pattern against the
// Ramp pattern of the same size: what the pattern costs before anything of it has been prepared.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> firstCapture(bool quick);
}
