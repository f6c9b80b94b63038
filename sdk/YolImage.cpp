// Image buffer component; see YolImage.h.
#include "YolImage.h"

#include "YolError.h"

namespace {
// A pane and a writer may each hold one older frame; beyond that a spare is dropped, not kept.
constexpr std::size_t MaxSpares = 3;

QImage::Format formatFor(int bits) {
    return bits == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8;
}
}  // namespace

void YolImage::PageCount(int32_t count) {
    if (count < 1 || count > MaxPages)
        throw YolError(yol::err::PageCountOutOfRange);
    if (count == pageCount_)
        return;
    pageCount_ = count;
    pageIndex_ = 0;
    for (Page& p : pages_)
        p = Page{};
    width_ = height_ = bits_ = 0;
    owner_ = nullptr;
}

void YolImage::PageIndex(int32_t index) {
    if (index < 0 || index >= pageCount_)
        throw YolError(yol::err::PageIndexOutOfRange);
    pageIndex_ = index;
}

const QImage& YolImage::page(int index) const {
    if (index < 0 || index >= pageCount_)
        throw YolError(yol::err::PageIndexOutOfRange);
    return pages_[index].current;
}

QImage YolImage::blankPage() const {
    QImage image(width_, height_, formatFor(bits_));
    if (image.isNull())
        throw YolError(yol::err::ImageTooLarge);
    if (bits_ == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(0);
    return image;
}

void YolImage::setup(int width, int height, int bits, const void* owner) {
    const bool same = width == width_ && height == height_ && bits == bits_;
    width_ = width;
    height_ = height;
    bits_ = bits;
    owner_ = owner;
    if (same && !pages_[0].current.isNull())
        return;
    for (int i = 0; i < MaxPages; ++i) {
        pages_[i] = Page{};
        if (i < pageCount_)
            pages_[i].current = blankPage();
    }
}

bool YolImage::hasFormat(int width, int height, int bits) const {
    return width_ == width && height_ == height && bits_ == bits && !pages_[0].current.isNull();
}

bool YolImage::isSetUpFor(int width, int height, int bits, const void* owner) const {
    return owner_ == owner && hasFormat(width, height, bits);
}

QImage& YolImage::writablePage(int index) {
    Page& p = pages_[index];
    if (p.current.isDetached())
        return p.current;
    for (QImage& spare : p.spares) {
        if (spare.isDetached()) {
            std::swap(spare, p.current);
            return p.current;
        }
    }
    if (p.spares.size() >= MaxSpares)
        p.spares.erase(p.spares.begin());
    p.spares.push_back(std::move(p.current));
    p.current = blankPage();
    return p.current;
}
