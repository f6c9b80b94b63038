// Image buffer component: the two channel pages of one board, 8 bits per pixel or 1 bit while
// binarized.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "FrameInfo.h"

class YolImage {
public:
    static constexpr int MaxPages = 2;

    int32_t ImageWidth() const { return m_width; }
    int32_t ImageHeight() const { return m_height; }

    void PageCount(int32_t count);
    int32_t PageCount() const { return m_pageCount; }

    void PageIndex(int32_t index);
    int32_t PageIndex() const { return m_pageIndex; }

    // The selected page. Copies of it share the pixels and keep them: the next frame a board writes
    // goes into another buffer when someone still holds this one.
    const QImage& selectedPage() const { return page(m_pageIndex); }
    const QImage& page(int index) const;

    // Which frame a page holds and when it began; zeros until a board captured into it.
    const yol::FrameInfo& frameInfo(int index) const;

    // 8, or 1 while the board that set the image up binarizes; 0 before any set-up.
    int bitsPerPixel() const { return m_bits; }

    // For boards: sizes and formats the pages (new pages are black; pages of an unchanged format
    // keep the last frame); `owner` identifies the board so that a capture can tell whether the
    // image is ready for it.
    void setup(int width, int height, int bits, const void* owner);
    bool isSetUpFor(int width, int height, int bits, const void* owner) const;
    bool hasFormat(int width, int height, int bits) const;

    // For boards: a page whose pixels may be overwritten without touching any copy handed out
    // before. Throws ImageTooLarge when a new page cannot be allocated; the page is then as it was.
    QImage& writablePage(int index);
    void setFrameInfo(int index, const yol::FrameInfo& info);

private:
    struct Page {
        QImage current;
        std::vector<QImage> spares;
        yol::FrameInfo info;
    };
    QImage blankPage() const;

    std::array<Page, MaxPages> m_pages;
    int32_t m_pageCount = 1;
    int32_t m_pageIndex = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    const void* m_owner = nullptr;
};
