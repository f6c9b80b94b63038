// Pixel-for-pixel page checks; see PageCheck.h.
#include "PageCheck.h"

// Checks that there is a page, then its format, then its pixels row by row, and returns at the
// first difference, so one text describes the topmost, leftmost fault.
QString pageMismatch(const QImage& page, int channel, int64_t capture, bool binarized,
                     const ExpectedPixel& expected) {
    if (page.isNull())
        return QStringLiteral("channel %1: no page").arg(channel);
    const bool mono = page.format() == QImage::Format_Mono;
    if (mono != binarized)
        return QStringLiteral("channel %1: page format %2").arg(channel).arg(int(page.format()));
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // pixelIndex unpacks a bit to 0 or 1; other pages are read as one byte a pixel.
            const int got = mono ? page.pixelIndex(x, y) : page.constScanLine(y)[x];
            const int want = expected(x, y);
            if (got != want)
                return QStringLiteral("channel %1, capture %2, (%3, %4): %5 instead of %6")
                    .arg(channel)
                    .arg(capture)
                    .arg(x)
                    .arg(y)
                    .arg(got)
                    .arg(want);
        }
    }
    return {};
}
