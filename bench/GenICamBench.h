// CPU per displayed frame set on four fake GenICam cameras (640x480, 25 fps), with the fake
// cameras' own drawing threads left out; a row only in builds with Aravis.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> genicam(bool quick);
}
