// Image buffer component: the two channel pages of one board, 8 bits per pixel or 1 bit while
// binarized.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class YolImage {
public:
    static constexpr int MaxPages = 2;

    int32_t ImageWidth() const { return width_; }
    int32_t ImageHeight() const { return height_; }

    void PageCount(int32_t count);
    int32_t PageCount() const { return pageCount_; }

    void PageIndex(int32_t index);
    int32_t PageIndex() const { return pageIndex_; }

    // The selected page. Copies of it share the pixels and keep them: the next frame a board writes
    // goes into another buffer when someone still holds this one.
    const QImage& selectedPage() const { return page(pageIndex_); }
    const QImage& page(int index) const;

    // 8, or 1 while the board that set the image up binarizes; 0 before any set-up.
    int bitsPerPixel() const { return bits_; }

    // For boards: sizes and formats the pages (new pages are black; pages of an unchanged format keep
    // the last frame); `owner` identifies the board so that a capture can tell whether the image is
    // ready for it.
    void setup(int width, int height, int bits, const void* owner);
    bool isSetUpFor(int width, int height, int bits, const void* owner) const;
    bool hasFormat(int width, int height, int bits) const;

    // For boards: a page whose pixels may be overwritten without touching any copy handed out
    // before.
    QImage& writablePage(int index);

private:
    struct Page {
        QImage current;
        std::vector<QImage> spares;
    };
    QImage blankPage() const;

    std::array<Page, MaxPages> pages_;
    int32_t pageCount_ = 1;
    int32_t pageIndex_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    const void* owner_ = nullptr;
};
