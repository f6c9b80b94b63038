// Resident memory after 100 and after 10,000 capture-to-screen frame sets.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> memory(bool quick);
}
