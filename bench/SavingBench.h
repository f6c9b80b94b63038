// Saving four 2048x1536 channels through YolFileAccess against the same bytes, encoded
// beforehand, written through QSaveFile with its commit; and the sync's part of both.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> saving(bool quick);
}
