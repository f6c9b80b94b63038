// The least any view of a page must do: read each of its pixels once.
#pragma once

#include <QImage>
#include <cstdint>

namespace bench {

// The sum of all levels of an 8-bit page, read as fast as this processor streams memory.
uint64_t sumOfLevels(const QImage& page);
// Keeps a result that nothing else reads from being optimised away.
void keep(uint64_t value);

}  // namespace bench
