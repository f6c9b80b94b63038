// Saving four 2048x1536 channels through YolFileAccess against QImageWriter writing the same
// images.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> saving(bool quick);
}
