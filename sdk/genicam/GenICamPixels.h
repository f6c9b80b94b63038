// The monochrome pixel formats a camera may deliver, and their rows as the pages hold them: 8 bits
// a pixel, the top 8 bits of deeper formats.
#pragma once

#include <arv.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace yol::genicam {

// The Aravis format of a `PixelFormat` name (Mono8, Mono10, Mono12, Mono16, Mono10Packed,
// Mono12Packed), or 0 for any other name.
ArvPixelFormat pixelFormatNamed(const std::string& name);

// Bytes that `width` pixels of `format` take in a row (of a packed format, at an even width).
std::size_t rowBytes(ArvPixelFormat format, int width);

// Two pixels in three bytes: Mono10Packed, Mono12Packed.
bool isPacked(ArvPixelFormat format);

// Bytes that a frame of `height` rows takes, `stride` bytes from one row to the next. A packed
// format's stride of 0 says that its pixels run on from row to row, as a camera sends them where
// it pads no row; with padding each row begins `stride` bytes after the one before.
std::size_t frameBytes(ArvPixelFormat format, int width, int height, std::size_t stride);

// Writes the top 8 bits of each of the `width` pixels of row `y` of `frame` to `out`.
void topEightBits(const uint8_t* frame, std::size_t stride, ArvPixelFormat format, int width, int y,
                  uint8_t* out);

}  // namespace yol::genicam
