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

// Bytes that `width` pixels of `format` take in a row.
std::size_t rowBytes(ArvPixelFormat format, int width);

// Writes the top 8 bits of each of the `width` pixels of `row` to `out`.
void topEightBits(const uint8_t* row, ArvPixelFormat format, int width, uint8_t* out);

}  // namespace yol::genicam
