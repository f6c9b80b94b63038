// Images whose pixels start on a cache line.
#pragma once

#include <QImage>
#include <cstddef>

namespace yol {

// The bytes of one cache line, and of the widest vector load the pane's kernels make.
inline constexpr int CacheLine = 64;

// At least `bytes` of memory starting on a cache line, freed with std::free; null where it cannot
// be had.
void* cacheLineAlloc(std::size_t bytes);

// A width x height image of `format` (1 or 8 bits a pixel), its rows padded to 4 bytes as Qt pads
// them, whose first pixel starts on a cache line; a null image where its size cannot be held.
// Qt's own allocation starts large images 16 bytes into a line, where every 64-byte load of a
// row then touches two lines.
QImage alignedImage(int width, int height, QImage::Format format);

}  // namespace yol
