// Images whose pixels start on a cache line; see AlignedImage.h.
#include "AlignedImage.h"

#include <cstdlib>
#include <limits>

namespace yol {
namespace {

// QImage calls this when the last image sharing the pixels goes; it must stay the counterpart of
// std::aligned_alloc.
void freePixels(void* pixels) {
    std::free(pixels);
}

}  // namespace

// Zero bytes still take one line, and 65 take two.
void* cacheLineAlloc(std::size_t bytes) {
    // aligned_alloc takes only whole multiples of the alignment.
    const std::size_t lines = bytes / CacheLine + (bytes % CacheLine != 0 || bytes == 0);
    if (lines > std::numeric_limits<std::size_t>::max() / CacheLine)
        return nullptr;
    return std::aligned_alloc(CacheLine, lines * CacheLine);
}

QImage alignedImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        return {};
    const int bits = QImage::toPixelFormat(format).bitsPerPixel();
    // Each row is rounded up to whole 32-bit words: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8
    // bytes.
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    if (qsizetype(height) > std::numeric_limits<qsizetype>::max() / stride)
        return {};
    auto* pixels = static_cast<uchar*>(cacheLineAlloc(std::size_t(stride * height)));
    if (!pixels)
        return {};
    QImage image(pixels, width, height, stride, format, freePixels, pixels);
    // A null image has not taken the pixels over, so they are freed here.
    if (image.isNull())
        std::free(pixels);
    return image;
}

}  // namespace yol
