// Binarization in software, shared by every frame source: 1 where a level reaches the threshold.
#pragma once

#include <cstdint>
#include <cstring>

namespace yol {

// Packs `width` 8-bit levels into one QImage::Format_Mono row (first pixel in the high bit of the
// first byte): 1 where the level is >= `level`, else 0. `out` holds (width + 7) / 8 bytes.
inline void packBits(const uint8_t* levels, int width, int level, uint8_t* out) {
    std::memset(out, 0, size_t((width + 7) / 8));
    for (int x = 0; x < width; ++x)
        if (levels[x] >= level)
            out[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

}  // namespace yol
