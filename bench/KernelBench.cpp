// The panes' kernels against libyuv's; see KernelBench.h.
#include "KernelBench.h"

#ifdef YOL_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

#include "AlignedImage.h"
#include "PageRead.h"
#include "PaneRaster.h"
#include "PixelKernels.h"

namespace bench {
namespace {

// Four pages whose neighbouring pixels differ, each unlike the others, starting on a cache line as
// the boards' pages do.
std::array<QImage, 4> variedPages(QSize size) {
    std::array<QImage, 4> pages;
    for (int k = 0; k < 4; ++k) {
        pages[k] = yol::alignedImage(size.width(), size.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = pages[k].scanLine(y);
            // The level steps by 17 to 29 along a row and by 31 to 43 down a column, modulo 256,
            // so no neighbours are equal. At x = 10, y = 3 of page 1 the sum is 230 + 111 + 64 + 2
            // = 407, stored as 151. The 64 * k shift keeps the four pages apart at every pixel.
            for (int x = 0; x < size.width(); ++x)
                row[x] = uchar((x * 23 + y * 37 + 64 * k + (x * y) % 7) % 256);
        }
    }
    return pages;
}

// libyuv's way to a pane: the box filter into 8 bits, then grey to 32 bits.
class LibyuvPane {
public:
    // Both buffers take the pane's size here, so render() writes into the same memory each time
    // and no frame pays for making an image.
    explicit LibyuvPane(QSize pane)
        : m_grey(pane, QImage::Format_Grayscale8), m_argb(pane, QImage::Format_RGB32) {}
    // The result refers to m_argb: it lasts as long as this object, and the next call overwrites
    // it.
    const QImage& render(const QImage& page) {
        // Strides go along with the widths because QImage pads rows to four bytes: a grey row 257
        // pixels wide takes 260 bytes.
        libyuv::ScalePlane(page.constBits(), int(page.bytesPerLine()), page.width(), page.height(),
                           m_grey.bits(), int(m_grey.bytesPerLine()), m_grey.width(),
                           m_grey.height(), libyuv::kFilterBox);
        libyuv::J400ToARGB(m_grey.constBits(), int(m_grey.bytesPerLine()), m_argb.bits(),
                           int(m_argb.bytesPerLine()), m_argb.width(), m_argb.height());
        return m_argb;
    }

private:
    QImage m_grey;
    QImage m_argb;
};

// The exact average of the page's area under pane pixel (px, py) at zoom (zx, zy), from the
// page's top-left corner.
double exactAverage(const QImage& page, double zx, double zy, int px, int py) {
    // The area's edges in page pixels. Going from 640 to 257 columns, pane pixel 0 covers 0 to
    // about 2.49. The upper bound is clamped because rounding could put the last edge just past
    // the page, and the loops below would then read a column or row that is not there.
    const double x0 = px / zx, x1 = std::min(double(page.width()), (px + 1) / zx);
    const double y0 = py / zy, y1 = std::min(double(page.height()), (py + 1) / zy);
    double sum = 0;
    // Truncation serves as floor, as no coordinate is negative. Each page pixel weighs by its
    // overlap with the area: with an area of 0 to 2.49 across, columns 0 and 1 weigh 1 and column
    // 2 weighs 0.49.
    for (int y = int(y0); y < std::ceil(y1); ++y)
        for (int x = int(x0); x < std::ceil(x1); ++x)
            sum += (std::min(x + 1.0, x1) - std::max(double(x), x0)) *
                   (std::min(y + 1.0, y1) - std::max(double(y), y0)) * page.constScanLine(y)[x];
    // Dividing by the clamped area keeps this an average at the page's edge too. The area must not
    // be empty, so (px, py) has to lie over the page.
    return sum / ((x1 - x0) * (y1 - y0));
}

// Only red is compared, so `out` must hold grey, with pixel (0, 0) over the page's corner. Results
// are whole levels, so even perfect rounding can differ from the exact average by half a level.
double largestError(const QImage& page, const QImage& out, QSize pane, double zx, double zy) {
    double worst = 0;
    for (int y = 0; y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x)
            worst =
                std::max(worst, std::abs(qRed(out.pixel(x, y)) - exactAverage(page, zx, zy, x, y)));
    return worst;
}

// How far ours and libyuv's box filter come from the exact area average, each over its own
// mapping: ours one zoom for both axes from the page's corner, libyuv's the page stretched over
// the whole pane. Page sizes that are whole multiples of the pane's and others.
Row accuracyRow() {
    QStringList cases;
    double oursWorst = 0, libyuvWorst = 0, libyuvWorstWhole = 0;
    const struct {
        QSize page, pane;
    } sizes[] = {{{2048, 1536}, {256, 192}}, {{640, 480}, {320, 240}}, {{2047, 1535}, {257, 193}},
                 {{641, 479}, {257, 193}},   {{640, 480}, {257, 193}}, {{1001, 777}, {97, 61}}};
    for (const auto& s : sizes) {
        const QImage page = variedPages(s.page)[1];
        // The two zooms differ when the shapes do: 1001x777 into 97x61 gives about 0.097 across
        // and 0.079 down. Judging libyuv's stretched picture by zx alone would count that
        // difference as filter error.
        const double zx = double(s.pane.width()) / s.page.width();
        const double zy = double(s.pane.height()) / s.page.height();
        yol::PaneRaster ours;
        // Ours uses zx on both axes, so the page's height need not match the pane's: 777 rows at
        // 97 / 1001 come to about 75, against a pane of 61. The comparison is therefore bounded by
        // the shown part and not by the pane.
        const QRect shown = yol::shownPixels(s.page, zx, {}, s.pane);
        const double ourError =
            largestError(page, ours.render(page, zx, {}, shown), shown.size(), zx, zx);
        LibyuvPane libyuv(s.pane);
        const double theirError = largestError(page, libyuv.render(page), s.pane, zx, zy);
        oursWorst = std::max(oursWorst, ourError);
        libyuvWorst = std::max(libyuvWorst, theirError);
        // Whole multiples on both axes, such as 2048x1536 into 256x192, put every area's edges on
        // pixel boundaries, so no page pixel is split between two pane pixels. They are tracked
        // apart to tell the filter's error there from its error at fractional ratios.
        if (s.page.width() % s.pane.width() == 0 && s.page.height() % s.pane.height() == 0)
            libyuvWorstWhole = std::max(libyuvWorstWhole, theirError);
        cases << QStringLiteral("%1x%2 into %3x%4: %5 vs %6")
                     .arg(s.page.width())
                     .arg(s.page.height())
                     .arg(s.pane.width())
                     .arg(s.pane.height())
                     .arg(ourError, 0, 'f', 2)
                     .arg(theirError, 0, 'f', 2);
    }
    return {QStringLiteral("Reduction's largest error against the exact area average, ours vs "
                           "libyuv's box filter (levels)"),
            QString::number(oursWorst, 'f', 2),
            QStringLiteral("%1 (whole multiples %2)")
                .arg(libyuvWorst, 0, 'f', 2)
                .arg(libyuvWorstWhole, 0, 'f', 2),
            "-",
            QStringLiteral("<= 1"),
            cases.join(QStringLiteral("; "))};
}

QString msText(const Stats& s) {
    return QStringLiteral("%1 ms").arg(s.median, 0, 'f', 3);
}

// Four pages into four panes of `pane`, the whole page shown: ours against libyuv's, beside the
// pages read once.
Row reductionRow(QSize page, QSize pane, bool quick) {
    const std::array<QImage, 4> pages = variedPages(page);
    // One renderer a page on either side, so that each page keeps its own buffers from frame to
    // frame.
    std::array<yol::PaneRaster, 4> ours;
    std::array<LibyuvPane, 4> libyuv = {LibyuvPane(pane), LibyuvPane(pane), LibyuvPane(pane),
                                        LibyuvPane(pane)};
    // The zoom comes from the width alone, so the pane's height must suit it: 480 rows at 257 /
    // 640 make 192.75, which the 193 rows of the pane take in.
    const double zoom = double(pane.width()) / page.width();
    // One byte of each result goes into the sum that keep() reads at the end, which ties the timed
    // work to a value the compiler must produce.
    uint64_t sink = 0;
    const int frames = quick ? 2 : 50, repetitions = quick ? 1 : 9;
    const Pair p = timeInTurn(
        [&] {
            for (int k = 0; k < 4; ++k)
                sink += ours[k].render(pages[k], zoom, {}, QRect(QPoint(), pane)).constBits()[0];
        },
        [&] {
            for (int k = 0; k < 4; ++k)
                sink += libyuv[k].render(pages[k]).constBits()[0];
        },
        frames, repetitions);
    // A yardstick for both: a reduction has to read the pages' pixels too, 12,582,912 bytes for
    // four of 2048x1536, so a time near this one is mostly the reading.
    const Stats once = timePerFrame(
        [&] {
            for (const QImage& pg : pages)
                sink += sumOfLevels(pg);
        },
        frames, repetitions);
    keep(sink);
    return {QStringLiteral("Reduction, 4 x %1x%2 into %3x%4, ours (%5) vs libyuv")
                .arg(page.width())
                .arg(page.height())
                .arg(pane.width())
                .arg(pane.height())
                .arg(QLatin1String(ours[0].reductionForm())),
            msText(p.ours),
            msText(p.other),
            QString::number(p.ours.median / p.other.median, 'f', 2),
            QStringLiteral("-"),
            QStringLiteral("ours %1, libyuv %2; the pages read once %3")
                .arg(spreadMs(p.ours), spreadMs(p.other), msText(once))};
}

// Grey to 32 bits of what four panes show at zoom 1.
Row conversionRow(QSize page, QSize pane, bool quick) {
    const std::array<QImage, 4> pages = variedPages(page);
    // All four pages are converted into this one image, each over the last, so both sides write to
    // the same memory.
    QImage out(pane, QImage::Format_RGB32);
    const int frames = quick ? 2 : 400, repetitions = quick ? 1 : 9;
    const Pair p = timeInTurn(
        [&] {
            // The pane's size sets how much is read from each page's top-left corner, so the pane
            // must not be larger than the page on either axis.
            for (const QImage& pg : pages)
                for (int y = 0; y < pane.height(); ++y)
                    yol::greyToRgb32(pg.constScanLine(y),
                                     reinterpret_cast<uint32_t*>(out.scanLine(y)), pane.width());
        },
        [&] {
            for (const QImage& pg : pages)
                libyuv::J400ToARGB(pg.constBits(), int(pg.bytesPerLine()), out.bits(),
                                   int(out.bytesPerLine()), pane.width(), pane.height());
        },
        frames, repetitions);
    return {QStringLiteral("Grey to 32 bits, 4 x %1x%2 of %3x%4, ours (%5) vs libyuv J400ToARGB")
                .arg(pane.width())
                .arg(pane.height())
                .arg(page.width())
                .arg(page.height())
                .arg(QLatin1String(yol::kernelForms().front().name)),
            msText(p.ours),
            msText(p.other),
            QString::number(p.ours.median / p.other.median, 'f', 2),
            QStringLiteral("-"),
            QStringLiteral("ours %1, libyuv %2").arg(spreadMs(p.ours), spreadMs(p.other))};
}

}  // namespace

std::vector<Row> kernels(bool quick) {
    // The reductions cover a whole ratio of 8, a fractional one of about 2.49 and a steep one of
    // about 16.9. The accuracy row takes no `quick`: it times nothing and runs its cases in full
    // either way.
    return {reductionRow({2048, 1536}, {256, 192}, quick),
            reductionRow({640, 480}, {257, 193}, quick),
            reductionRow({4096, 4096}, {242, 242}, quick),
            conversionRow({2048, 1536}, {256, 230}, quick), accuracyRow()};
}

}  // namespace bench

#else

namespace bench {
// The same signature as the full build's, so callers need no condition of their own and the report
// still gets a row.
std::vector<Row> kernels(bool) {
    return {{QStringLiteral("Kernels vs libyuv"), QStringLiteral("skipped: built without libyuv"),
             "-", "-", "-", "-"}};
}
}  // namespace bench

#endif
