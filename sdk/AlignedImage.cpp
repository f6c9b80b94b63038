// Images whose pixels start on a cache line; see AlignedImage.h.
#include "AlignedImage.h"

#include <cstdlib>
#include <limits>

namespace yol {
namespace {

void freePixels(void* pixels) {
    std::free(pixels);
}

}  // namespace

QImage alignedImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        return {};
    const int bits = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    if (qsizetype(height) > (std::numeric_limits<qsizetype>::max() - CacheLine) / stride)
        return {};
    // aligned_alloc takes only whole multiples of the alignment.
    const qsizetype bytes = (stride * height + CacheLine - 1) / CacheLine * CacheLine;
    auto* pixels = static_cast<uchar*>(std::aligned_alloc(CacheLine, size_t(bytes)));
    if (!pixels)
        return {};
    QImage image(pixels, width, height, stride, format, freePixels, pixels);
    if (image.isNull())
        std::free(pixels);
    return image;
}

}  // namespace yol
