// Monochrome pixel formats and their top 8 bits; see GenICamPixels.h.
#include "GenICamPixels.h"

#include <cstring>

namespace yol::genicam {
namespace {

struct Named {
    const char* name;
    ArvPixelFormat format;
};

constexpr Named Formats[] = {
    {"Mono8", ARV_PIXEL_FORMAT_MONO_8},
    {"Mono10", ARV_PIXEL_FORMAT_MONO_10},
    {"Mono12", ARV_PIXEL_FORMAT_MONO_12},
    {"Mono16", ARV_PIXEL_FORMAT_MONO_16},
    {"Mono10Packed", ARV_PIXEL_FORMAT_MONO_10_PACKED},
    {"Mono12Packed", ARV_PIXEL_FORMAT_MONO_12_PACKED},
};

// Pixels of 10, 12 or 16 significant bits in 16-bit little-endian words.
void fromWords(const uint8_t* row, int width, int shift, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const unsigned word = row[2 * x] | unsigned(row[2 * x + 1]) << 8;
        out[x] = uint8_t(word >> shift);
    }
}

// Two pixels in three bytes, each pixel's top 8 bits in a byte of its own (the outer two); the
// middle byte holds the low bits of both. Pixel `first` of `frame` on: the pixels run on across
// the rows' ends, so that at an odd width every other row begins inside a three bytes' group.
void fromPacked(const uint8_t* frame, std::size_t first, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::size_t p = first + std::size_t(x);
        out[x] = frame[3 * (p / 2) + 2 * (p % 2)];
    }
}

}  // namespace

bool isPacked(ArvPixelFormat format) {
    return format == ARV_PIXEL_FORMAT_MONO_10_PACKED || format == ARV_PIXEL_FORMAT_MONO_12_PACKED;
}

ArvPixelFormat pixelFormatNamed(const std::string& name) {
    for (const Named& n : Formats)
        if (name == n.name)
            return n.format;
    return 0;
}

std::size_t rowBytes(ArvPixelFormat format, int width) {
    switch (format) {
        case ARV_PIXEL_FORMAT_MONO_8:
            return std::size_t(width);
        case ARV_PIXEL_FORMAT_MONO_10_PACKED:
        case ARV_PIXEL_FORMAT_MONO_12_PACKED:
            return 3 * ((std::size_t(width) + 1) / 2);
        default:
            return 2 * std::size_t(width);
    }
}

std::size_t frameBytes(ArvPixelFormat format, int width, int height, std::size_t stride) {
    if (height <= 0)
        return 0;
    if (isPacked(format) && stride == 0)
        return (3 * std::size_t(width) * std::size_t(height) + 1) / 2;
    return stride * std::size_t(height - 1) + rowBytes(format, width);
}

void topEightBits(const uint8_t* frame, std::size_t stride, ArvPixelFormat format, int width, int y,
                  uint8_t* out) {
    if (isPacked(format) && stride == 0)
        return fromPacked(frame, std::size_t(y) * std::size_t(width), width, out);
    const uint8_t* row = frame + std::size_t(y) * stride;
    if (isPacked(format))
        return fromPacked(row, 0, width, out);
    switch (format) {
        case ARV_PIXEL_FORMAT_MONO_8:
            std::memcpy(out, row, std::size_t(width));
            return;
        case ARV_PIXEL_FORMAT_MONO_10:
            return fromWords(row, width, 2, out);
        case ARV_PIXEL_FORMAT_MONO_12:
            return fromWords(row, width, 4, out);
        default:
            return fromWords(row, width, 8, out);
    }
}

}  // namespace yol::genicam
