// Image buffer component; see YolImage.h.
#include "YolImage.h"

#include <cstring>

#include "AlignedImage.h"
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
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    m_pageIndex = 0;
    for (Page& p : m_pages)
        p = Page{};
    m_width = m_height = m_bits = 0;
    m_owner = nullptr;
}

void YolImage::PageIndex(int32_t index) {
    if (index < 0 || index >= m_pageCount)
        throw YolError(yol::err::PageIndexOutOfRange);
    m_pageIndex = index;
}

const QImage& YolImage::page(int index) const {
    if (index < 0 || index >= m_pageCount)
        throw YolError(yol::err::PageIndexOutOfRange);
    return m_pages[index].current;
}

const yol::FrameInfo& YolImage::frameInfo(int index) const {
    if (index < 0 || index >= m_pageCount)
        throw YolError(yol::err::PageIndexOutOfRange);
    return m_pages[index].info;
}

void YolImage::setFrameInfo(int index, const yol::FrameInfo& info) {
    m_pages[index].info = info;
}

QImage YolImage::blankPage() const {
    // The pane's kernels read the page in 64-byte pieces: on a line each, they read no line twice.
    QImage image = yol::alignedImage(m_width, m_height, formatFor(m_bits));
    if (image.isNull())
        throw YolError(yol::err::ImageTooLarge);
    if (m_bits == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // fill() sets only the pixels; the bytes that pad each row to its 4-byte end would keep what
    // the heap left there, and a BMP carries them. Every byte is cleared, so files are
    // reproducible.
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    return image;
}

void YolImage::setup(int width, int height, int bits, const void* owner) {
    const bool same = width == m_width && height == m_height && bits == m_bits;
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_owner = owner;
    if (same && !m_pages[0].current.isNull())
        return;
    for (int i = 0; i < MaxPages; ++i) {
        m_pages[i] = Page{};
        if (i < m_pageCount)
            m_pages[i].current = blankPage();
    }
}

bool YolImage::hasFormat(int width, int height, int bits) const {
    return m_width == width && m_height == height && m_bits == bits && !m_pages[0].current.isNull();
}

bool YolImage::isSetUpFor(int width, int height, int bits, const void* owner) const {
    return m_owner == owner && hasFormat(width, height, bits);
}

QImage& YolImage::writablePage(int index) {
    Page& p = m_pages[index];
    if (p.current.isDetached())
        return p.current;
    for (QImage& spare : p.spares) {
        if (spare.isDetached()) {
            std::swap(spare, p.current);
            return p.current;
        }
    }
    // Allocated first: when memory runs out, the page keeps the frame it holds.
    QImage fresh = blankPage();
    if (p.spares.size() >= MaxSpares)
        p.spares.erase(p.spares.begin());
    p.spares.push_back(std::move(p.current));
    p.current = std::move(fresh);
    return p.current;
}
