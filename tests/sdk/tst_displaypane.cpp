// Display panes: zoom and A-scope settings, what a pane draws, and its pure mapping functions.
#include <QTest>
#include <cmath>
#include <limits>

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "ErrorCode.h"
#include "PaneRaster.h"
#include "YolDisplayEx.h"
#include "YolError.h"
#include "YolImage.h"

namespace err = yol::err;

namespace {

// Pages are drawn in greys and the background is a dark grey, so pixels of exactly this colour
// come from the trace.
const QRgb Green = qRgb(0, 255, 0);

// An image of one or two pages of the given size and depth, filled by `level(page, x, y)`.
template <typename Level>
void fill(YolImage& image, int pages, QSize size, int bits, Level level) {
    image.PageCount(pages);
    image.setup(size.width(), size.height(), bits, nullptr);
    for (int p = 0; p < pages; ++p) {
        QImage& page = image.writablePage(p);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // On a 1-bit page every level but 0 becomes a set pixel; on an 8-bit page the cast
                // keeps the low eight bits, so the callers keep their levels within 0 to 255.
                const int v = level(p, x, y);
                if (bits == 1)
                    page.setPixel(x, y, v ? 1 : 0);
                else
                    page.scanLine(y)[x] = uchar(v);
            }
    }
}

int shownLevel(const QImage& page, int x, int y) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}

// Renders the pane into a pixmap, which works for a pane that was never shown. RGB32 makes each
// pixel opaque, so it compares directly with qRgb() values.
QImage grabbed(YolDisplayEx& pane) {
    return pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Both ends are included and cut to the picture, so a caller may look one row either side of an
// edge: for the top row, -1 to 1 becomes 0 to 1. x is not cut and must lie within the picture.
bool hasGreen(const QImage& shot, int x, int fromY, int toY) {
    for (int y = std::max(0, fromY); y <= std::min(shot.height() - 1, toY); ++y)
        if (shot.pixel(x, y) == Green)
            return true;
    return false;
}

}  // namespace

// Two tests, largePageReducedAhead and framesRepaintWhatTheyChange, put a window on the screen;
// the other drawing tests use grabbed() on a hidden pane, and the mapping functions are called
// without any pane.
class TestDisplayPane : public QObject {
    Q_OBJECT
private slots:
    void startsAtZoomOneWithoutAScope();
    void refusesBadSettings();
    void showImageKeepsThePage();
    void drawsNearestNeighbour_data();
    void drawsNearestNeighbour();
    void averagesBelowOne_data();
    void averagesBelowOne();
    void largePageReducedAhead();
    void framesRepaintWhatTheyChange();
    void drawsGreenTrace_data();
    void drawsGreenTrace();
    void aScopeTrace_data();
    void aScopeTrace();
    void traceEndsWhereTheDrawnPageEnds_data();
    void traceEndsWhereTheDrawnPageEnds();
    void visibleSource_data();
    void visibleSource();
};

void TestDisplayPane::startsAtZoomOneWithoutAScope() {
    YolDisplayEx pane;
    QCOMPARE(pane.Zoom(), 1.0);
    QCOMPARE(pane.AScope(), 0);
}

void TestDisplayPane::refusesBadSettings() {
    YolDisplayEx pane;
    pane.Zoom(2.5);
    // NaN fails every ordered comparison, so a check written as "below lowest or above highest"
    // would let it through. The 2.5 set before shows that a refused zoom is not stored.
    QCOMPARE(codeOf([&] { pane.Zoom(std::numeric_limits<double>::quiet_NaN()); }),
             err::ArgumentOutOfRange);
    QCOMPARE(codeOf([&] { pane.Zoom(std::numeric_limits<double>::infinity()); }),
             err::ArgumentOutOfRange);
    QCOMPARE(pane.Zoom(), 2.5);
    pane.AScope(1);
    QCOMPARE(codeOf([&] { pane.AScope(2); }), err::ArgumentOutOfRange);
    QCOMPARE(codeOf([&] { pane.AScope(-1); }), err::ArgumentOutOfRange);
    QCOMPARE(pane.AScope(), 1);
}

void TestDisplayPane::showImageKeepsThePage() {
    YolImage image;
    fill(image, 2, {24, 16}, 8,
         [](int p, int x, int y) { return (p * 100 + x * 7 + y * 13) % 256; });
    // copy() takes the pixels themselves. Drawing the trace or the zoomed picture into the page
    // instead of the pane would then show as a difference.
    const QImage before[2] = {image.page(0).copy(), image.page(1).copy()};
    image.PageIndex(1);
    YolDisplayEx pane;
    pane.resize(40, 30);
    pane.AScope(1);
    pane.Zoom(2);
    pane.ShowImage(image);
    grabbed(pane);
    QCOMPARE(image.PageIndex(), 1);
    QCOMPARE(image.page(0), before[0]);
    QCOMPARE(image.page(1), before[1]);
    QCOMPARE(pane.shownImage(), before[1]);
}

void TestDisplayPane::drawsNearestNeighbour_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPointF>("origin");
    const QPointF topLeft;
    QTest::newRow("zoom 1") << 1.0 << QSize(16, 12) << 8 << true << topLeft;
    QTest::newRow("zoom 2") << 2.0 << QSize(25, 17) << 8 << true << topLeft;
    QTest::newRow("zoom 3, clipped by the pane") << 3.0 << QSize(20, 14) << 8 << true << topLeft;
    QTest::newRow("zoom 2, binarized page") << 2.0 << QSize(25, 17) << 1 << true << topLeft;
    QTest::newRow("nothing shown yet") << 1.0 << QSize(16, 12) << 8 << false << topLeft;
    QTest::newRow("zoom 1, panned") << 1.0 << QSize(8, 5) << 8 << true << QPointF(3, 2);
    QTest::newRow("zoom 2, panned") << 2.0 << QSize(9, 7) << 8 << true << QPointF(4, 3);
    QTest::newRow("zoom 2, panned, binarized") << 2.0 << QSize(9, 7) << 1 << true << QPointF(5, 1);
    // At zooms that are no whole number, and panned by fractions, pane pixel p still shows page
    // pixel floor(origin + p / zoom).
    QTest::newRow("zoom 2.5") << 2.5 << QSize(27, 19) << 8 << true << topLeft;
    // For example, pane column 3 shows page column floor(1.3 + 3 / 2.5) = floor(2.5) = 2.
    QTest::newRow("zoom 2.5, panned by a fraction")
        << 2.5 << QSize(23, 15) << 8 << true << QPointF(1.3, 0.6);
    QTest::newRow("zoom 1.5, panned by a fraction, binarized")
        << 1.5 << QSize(14, 10) << 1 << true << QPointF(2.5, 1.25);
    // The 10 by 7 page ends inside this pane: (10 - 6.75) * 10.5 = 34.125, so columns 0 to 34 show
    // the page and 35 to 39 the background.
    QTest::newRow("zoom 10.5, panned by a fraction")
        << 10.5 << QSize(40, 30) << 8 << true << QPointF(6.75, 4.5);
}

void TestDisplayPane::drawsNearestNeighbour() {
    QFETCH(double, zoom);
    QFETCH(QSize, paneSize);
    QFETCH(int, bits);
    QFETCH(bool, shown);
    QFETCH(QPointF, origin);
    YolImage image;
    const QSize size(10, 7);
    // Neighbouring pixels all differ, so any blending between them shows.
    fill(image, 1, size, bits, [bits](int, int x, int y) {
        return bits == 1 ? (x + y) % 2 : (x * 23 + y * 37 + 5) % 256;
    });
    YolDisplayEx pane;
    pane.resize(paneSize);
    pane.Zoom(zoom);
    // Zoom and origin are set while the pane has no image, so both must be kept through Init and
    // the ShowImage that follows.
    pane.SetViewOrigin(origin);
    pane.Init();
    if (shown)
        pane.ShowImage(image);
    const QImage shot = grabbed(pane);
    QCOMPARE(shot.size(), paneSize);
    const QRgb background = YolDisplayEx::backgroundColor().rgb();
    QCOMPARE(background, qRgb(64, 64, 64));
    for (int py = 0; py < paneSize.height(); ++py) {
        for (int px = 0; px < paneSize.width(); ++px) {
            const int x = int(origin.x() + px / zoom), y = int(origin.y() + py / zoom);
            QRgb want = background;
            if (shown && x < size.width() && y < size.height()) {
                const int v = shownLevel(image.page(0), x, y);
                want = qRgb(v, v, v);
            }
            if (shot.pixel(px, py) != want)
                QFAIL(qPrintable(QStringLiteral("pane pixel (%1, %2) is %3, not %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(shot.pixel(px, py), 8, 16, QLatin1Char('0'))
                                     .arg(want, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestDisplayPane::averagesBelowOne_data() {
    QTest::addColumn<int>("bits");
    QTest::newRow("8 bits") << 8;
    QTest::newRow("binarized") << 1;
}

void TestDisplayPane::averagesBelowOne() {
    QFETCH(int, bits);
    // At 0.5 each pane pixel lies over two by two page pixels and shows their mean.
    YolImage image;
    const QSize size(20, 14);
    // The 1-bit pattern is no chequerboard, since that would give two white pixels in every two by
    // two block and one mean all over. Here the block at (0, 0) has two white pixels and the one
    // at (4, 0) has one.
    fill(image, 1, size, bits, [bits](int, int x, int y) {
        return bits == 1 ? (x * 3 + y * 5) % 7 < 3 : (x * 23 + y * 37 + 5) % 256;
    });
    YolDisplayEx pane;
    // The page shrinks to 10 by 7, which leaves four columns and two rows of this pane to check
    // for background.
    pane.resize(14, 9);
    pane.Zoom(0.5);
    pane.ShowImage(image);
    const QImage shot = grabbed(pane);
    const QImage& page = image.page(0);
    for (int py = 0; py < pane.height(); ++py)
        for (int px = 0; px < pane.width(); ++px) {
            const QRgb got = shot.pixel(px, py);
            if (px >= size.width() / 2 || py >= size.height() / 2) {
                QCOMPARE(got, YolDisplayEx::backgroundColor().rgb());
                continue;
            }
            const double mean =
                (shownLevel(page, 2 * px, 2 * py) + shownLevel(page, 2 * px + 1, 2 * py) +
                 shownLevel(page, 2 * px, 2 * py + 1) + shownLevel(page, 2 * px + 1, 2 * py + 1)) /
                4.0;
            // Half a level of tolerance allows either rounding: a binarized block with two white
            // pixels has the mean 127.5 and may show 127 or 128. The first 8-bit block, 5, 28, 42
            // and 65, must show 35 exactly.
            QVERIFY2(
                got == qRgb(qRed(got), qRed(got), qRed(got)) && std::abs(qRed(got) - mean) <= 0.5,
                qPrintable(QStringLiteral("(%1, %2) shows %3, the mean is %4")
                               .arg(px)
                               .arg(py)
                               .arg(qRed(got))
                               .arg(mean)));
        }
}

void TestDisplayPane::largePageReducedAhead() {
    // A shown pane starts reducing a large page when it is handed the page; what it paints is
    // still the page it holds at its zoom when it paints.
    const QSize size(4096, 2160);
    YolImage image;
    fill(image, 1, size, 8, [](int, int x, int y) { return (x * 23 + y * 37 + 5) % 256; });
    const QImage first = image.page(0).copy();
    YolDisplayEx pane;
    pane.resize(258, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // The picture to match, drawn by a new PaneRaster that has seen no page before, so nothing
    // reduced ahead of time can enter it. The unnamed QPainter ends with its statement, which
    // finishes the drawing before the image is returned.
    const auto expected = [&](const QImage& page, double zoom) {
        yol::PaneRaster plain;
        const QRect shown = yol::shownPixels(size, zoom, {}, pane.size());
        QImage out(pane.size(), QImage::Format_RGB32);
        out.fill(YolDisplayEx::backgroundColor());
        QPainter(&out).drawImage(shown.topLeft(), plain.render(page, zoom, {}, shown),
                                 QRect(QPoint(), shown.size()));
        return out;
    };
    const double fit = 258.0 / 4096;
    pane.Zoom(fit);
    pane.ShowImage(image);
    // The next frame before the paint: the pane shows it, not the one it started on.
    image.writablePage(0).invertPixels();
    pane.ShowImage(image);
    // The test runs no event loop between the two ShowImage calls and this paint. A pane that used
    // the reduction begun for the first page would show the levels uninverted.
    QCOMPARE(grabbed(pane), expected(image.page(0), fit));
    // The zoom changed before the paint.
    pane.ShowImage(image);
    // Whatever was begun at the zoom of 258 / 4096 no longer fits, and the paint must use 0.05.
    pane.Zoom(0.05);
    QCOMPARE(grabbed(pane), expected(image.page(0), 0.05));
    QVERIFY(image.page(0) != first);
}

void TestDisplayPane::framesRepaintWhatTheyChange() {
    // A frame repaints the pane pixels it and the frame before cover, and the whole pane where the
    // A-scope is or was on or a setting changed; the screen then holds what a whole repaint draws.
    struct Painted : QObject {
        // Holds the region of the latest paint event. The filter returns false so that the pane
        // still gets the event and draws.
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                region = static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    YolImage image;
    const auto level = [](int, int x, int y) { return (x * 7 + y * 3) % 256; };
    fill(image, 1, QSize(400, 300), 8, level);
    YolDisplayEx pane;
    pane.resize(220, 200);
    pane.Zoom(0.5);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.installEventFilter(&painted);
    const auto frame = [&] {
        painted.region = {};
        pane.ShowImage(image);
        // ShowImage leaves its repaint pending in the window; handing out the UpdateRequest makes
        // it happen now, so each frame gets its own region.
        QCoreApplication::sendPostedEvents(pane.window(), QEvent::UpdateRequest);
        return painted.region;
    };
    const QRegion whole(pane.rect());
    // 400 by 300 at zoom 0.5 covers 200 by 150 of the 220 by 200 pane.
    QCOMPARE(frame(), QRegion(0, 0, 200, 150));
    QCOMPARE(frame(), QRegion(0, 0, 200, 150));
    fill(image, 1, QSize(200, 100), 8, level);
    // The new page covers 100 by 50, yet the larger area is repainted once more to wipe the old
    // page away; the frame after it needs its own area alone.
    QCOMPARE(frame(), QRegion(0, 0, 200, 150));
    QCOMPARE(frame(), QRegion(0, 0, 100, 50));
    pane.AScope(1);
    QCOMPARE(frame(), whole);
    QCOMPARE(frame(), whole);
    pane.AScope(0);
    QCOMPARE(frame(), whole);
    QCOMPARE(frame(), QRegion(0, 0, 100, 50));
    pane.Zoom(0.25);
    QCOMPARE(frame(), whole);
    QCOMPARE(frame(), QRegion(0, 0, 50, 25));
    // The screen was put together from partial repaints, while grabbed() draws the pane anew; a
    // strip left stale by a region too small would differ.
    const QImage screen = pane.screen()->grabWindow(pane.winId()).toImage();
    QCOMPARE(screen.convertToFormat(QImage::Format_RGB32), grabbed(pane));
}

void TestDisplayPane::drawsGreenTrace_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("aScope");
    QTest::newRow("zoom 1") << 1.0 << 1;
    QTest::newRow("zoom 2") << 2.0 << 1;
    QTest::newRow("A-scope off") << 1.0 << 0;
}

void TestDisplayPane::drawsGreenTrace() {
    QFETCH(double, zoom);
    QFETCH(int, aScope);
    // Black on the left of the middle row, white on the right, mid grey elsewhere.
    YolImage image;
    const QSize size(40, 30);
    fill(image, 1, size, 8, [&](int, int x, int y) {
        return y != size.height() / 2 ? 128 : x < size.width() / 2 ? 0 : 255;
    });
    YolDisplayEx pane;
    pane.resize(60, 51);
    pane.Zoom(zoom);
    pane.AScope(aScope);
    pane.ShowImage(image);
    const QImage shot = grabbed(pane);
    const int bottom = pane.height() - 1;
    const int shownWidth = std::min(pane.width(), int(size.width() * zoom));
    for (int x = 0; x < pane.width(); ++x) {
        const int source = int(x / zoom);
        // Next to the step the trace climbs from bottom to top, so source columns 19 to 21 are
        // left unchecked.
        const bool nearStep = std::abs(source - size.width() / 2) <= 1;
        if (x >= shownWidth) {
            // Beyond the image the pane stays dark grey, A-scope or not.
            for (int y = 0; y <= bottom; ++y)
                QVERIFY2(shot.pixel(x, y) == YolDisplayEx::backgroundColor().rgb(),
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        } else if (aScope == 0) {
            QVERIFY2(!hasGreen(shot, x, 0, bottom), qPrintable(QString::number(x)));
        } else if (!nearStep) {
            // Level 0 lies on the bottom row and 255 on the top one. The first check allows one
            // row of tolerance, the second wants no green in the rows between.
            const int y = source < size.width() / 2 ? bottom : 0;
            QVERIFY2(hasGreen(shot, x, y - 1, y + 1), qPrintable(QString::number(x)));
            QVERIFY2(!hasGreen(shot, x, 2, bottom - 2), qPrintable(QString::number(x)));
        }
    }
}

void TestDisplayPane::aScopeTrace_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<QPolygonF>("trace");
    // Pane height 52: level v lies at 51 - v / 5.
    QTest::newRow("zoom 1, whole row")
        << 8 << 1.0 << QSize(20, 52)
        << QPolygonF({{0.5, 51}, {1.5, 0}, {2.5, 40.8}, {3.5, 30.6}, {4.5, 20.4}, {5.5, 10.2}});
    // Pane columns 0 to 4 read page columns 0, 0, 1, 1 and 2, whose levels 0, 255 and 51 lie at
    // 51, 0 and 40.8. Each point's x is the middle of its pane column.
    QTest::newRow("zoom 2, cut by the pane")
        << 8 << 2.0 << QSize(5, 52)
        << QPolygonF({{0.5, 51}, {1.5, 51}, {2.5, 0}, {3.5, 0}, {4.5, 40.8}});
    // Page columns 0, 2 and 4 hold 0, 51 and 153, giving 51, 40.8 and 20.4; the trace takes single
    // pixels here and no mean.
    QTest::newRow("zoom 0.5 samples every other pixel")
        << 8 << 0.5 << QSize(20, 52) << QPolygonF({{0.5, 51}, {1.5, 40.8}, {2.5, 20.4}});
    QTest::newRow("binarized page")
        << 1 << 1.0 << QSize(20, 52)
        << QPolygonF({{0.5, 51}, {1.5, 0}, {2.5, 0}, {3.5, 0}, {4.5, 0}, {5.5, 0}});
    QTest::newRow("zoom 0") << 8 << 0.0 << QSize(20, 52) << QPolygonF();
    QTest::newRow("empty pane") << 8 << 1.0 << QSize(0, 52) << QPolygonF();
}

void TestDisplayPane::aScopeTrace() {
    QFETCH(int, bits);
    QFETCH(double, zoom);
    QFETCH(QSize, paneSize);
    QFETCH(QPolygonF, trace);
    // Six pixels wide, five high; only the middle row (y = 2) may count.
    const int middle[6] = {0, 255, 51, 102, 153, 204};
    YolImage image;
    // On the 8-bit page a point read from another row would lie at 51 - 77 / 5 = 35.6, which no
    // expected trace contains.
    fill(image, 1, {6, 5}, bits, [&](int, int x, int y) { return y == 2 ? middle[x] : 77; });
    const QPolygonF got = yol::aScopeTrace(image.page(0), zoom, paneSize);
    QCOMPARE(got.size(), trace.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].x(), trace[i].x());
        // An absolute tolerance, because QCOMPARE's relative one for doubles is of no use where
        // the expected value is 0.
        QVERIFY2(std::abs(got[i].y() - trace[i].y()) < 1e-9, qPrintable(QString::number(i)));
    }
    QVERIFY(yol::aScopeTrace(QImage(), 1.0, paneSize).isEmpty());
}

void TestDisplayPane::traceEndsWhereTheDrawnPageEnds_data() {
    QTest::addColumn<QSize>("page");
    // At "Full" in 256 x 230 panes, where the page's width times the zoom comes out a rounding step
    // off a whole number: the trace was a point longer (the first three) or shorter (the others)
    // than the page drawn.
    for (const QSize page : {QSize(300, 300), QSize(196, 196), QSize(300, 600), QSize(60, 300),
                             QSize(116, 2668), QSize(640, 480)})
        QTest::addRow("%dx%d", page.width(), page.height()) << page;
}

void TestDisplayPane::traceEndsWhereTheDrawnPageEnds() {
    QFETCH(QSize, page);
    const QSize pane(256, 230);
    // The zoom at which the whole page just fits: for 300 by 300 it is the smaller of 256 / 300
    // and 230 / 300, so the page is drawn 230 columns wide.
    const double zoom =
        std::min(double(pane.width()) / page.width(), double(pane.height()) / page.height());
    QImage grey(page, QImage::Format_Grayscale8);
    grey.fill(100);
    // shownSpan gives the first drawn column and the one past the last, so their difference is the
    // number of columns, and the trace needs one point for each.
    const auto drawn = yol::shownSpan(0, zoom, page.width(), pane.width());
    QCOMPARE(int(yol::aScopeTrace(grey, zoom, pane).size()), drawn.second - drawn.first);
}

void TestDisplayPane::visibleSource_data() {
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QRectF>("source");
    const QPointF topLeft;
    QTest::newRow("whole image in a larger pane")
        << QSize(100, 80) << 1.0 << QRectF(0, 0, 200, 200) << topLeft << QRectF(0, 0, 100, 80);
    QTest::newRow("zoom 2, pane shows the top left")
        << QSize(100, 80) << 2.0 << QRectF(0, 0, 50, 50) << topLeft << QRectF(0, 0, 25, 25);
    QTest::newRow("zoom 0.5") << QSize(100, 80) << 0.5 << QRectF(0, 0, 100, 100) << topLeft
                              << QRectF(0, 0, 100, 80);
    QTest::newRow("part of the pane")
        << QSize(100, 80) << 2.0 << QRectF(10, 20, 30, 40) << topLeft << QRectF(5, 10, 15, 20);
    QTest::newRow("panned, zoom 2") << QSize(100, 80) << 2.0 << QRectF(0, 0, 50, 50)
                                    << QPointF(60, 30.5) << QRectF(60, 30.5, 25, 25);
    // From column 70 the pane has room for 50 more, but the page ends at 100, leaving 30.
    QTest::newRow("panned to the right edge")
        << QSize(100, 80) << 1.0 << QRectF(0, 0, 50, 50) << QPointF(70, 0) << QRectF(70, 0, 30, 50);
    QTest::newRow("area beyond the image")
        << QSize(100, 80) << 1.0 << QRectF(150, 0, 20, 20) << topLeft << QRectF();
    QTest::newRow("zoom 0") << QSize(100, 80) << 0.0 << QRectF(0, 0, 50, 50) << topLeft << QRectF();
    QTest::newRow("negative zoom")
        << QSize(100, 80) << -1.0 << QRectF(0, 0, 50, 50) << topLeft << QRectF();
    QTest::newRow("no image") << QSize() << 1.0 << QRectF(0, 0, 50, 50) << topLeft << QRectF();
}

void TestDisplayPane::visibleSource() {
    QFETCH(QSize, imageSize);
    QFETCH(double, zoom);
    QFETCH(QRectF, area);
    QFETCH(QPointF, origin);
    QFETCH(QRectF, source);
    // The cases without a visible part expect QRectF(), at (0, 0) with no size, so an empty
    // rectangle anywhere else would not match.
    QCOMPARE(yol::visibleSource(imageSize, zoom, area, origin), source);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// must come after the class.
QTEST_MAIN(TestDisplayPane)
#include "tst_displaypane.moc"
