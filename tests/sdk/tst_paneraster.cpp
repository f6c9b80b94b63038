// A pane's pixels of a page: which pane pixels show the page, the page pixel each shows at zoom 1
// and above, the area average below 1, binarized pages, and one buffer kept between paints.
#include <QTest>
#include <cmath>
#include <memory>

#include "PaneRaster.h"
#include "YolDisplayEx.h"

namespace {

int levelOf(const QImage& page, int x, int y) {
    // Bit 1 counts as white, which holds for pages with the colour table variedPage sets.
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}

// A page whose neighbouring pixels all differ (Grayscale8), or a pattern of bits (Mono).
QImage variedPage(QSize size, int bits) {
    QImage page(size, bits == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8);
    if (bits == 1)
        page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The bits set two pixels in every five along rows and columns. The grey levels step
            // by 23 to the right and 37 down, so sampling one pixel off gives another level.
            if (bits == 1)
                page.setPixel(x, y, (x * 3 + y) % 5 < 2 ? 1 : 0);
            else
                page.scanLine(y)[x] = uchar((x * 23 + y * 37 + 5) % 256);
        }
    return page;
}

// The exact average of the page's area under pane pixel (px, py), cut to the page.
double areaAverage(const QImage& page, double zoom, QPointF origin, int px, int py) {
    // At zoom 0.3 on a page 37 wide, pane pixel 11 spans 36.67 to 40 and is cut to 36.67 to 37.
    const double x0 = std::max(0.0, origin.x() + px / zoom);
    const double x1 = std::min(double(page.width()), origin.x() + (px + 1) / zoom);
    const double y0 = std::max(0.0, origin.y() + py / zoom);
    const double y1 = std::min(double(page.height()), origin.y() + (py + 1) / zoom);
    double sum = 0;
    for (int y = int(y0); y < std::ceil(y1); ++y)
        for (int x = int(x0); x < std::ceil(x1); ++x) {
            // The part of page pixel (x, y) inside the area. At zoom 0.4 from origin 0, pane pixel
            // 0 spans 2.5 page columns, which weigh 1, 1 and 0.5.
            const double w = (std::min(x + 1.0, x1) - std::max(double(x), x0)) *
                             (std::min(y + 1.0, y1) - std::max(double(y), y0));
            sum += w * levelOf(page, x, y);
        }
    // Dividing by the cut area keeps pixels at the page's edge from darkening. The area must not
    // be empty, so callers pass only pane pixels that show some of the page.
    return sum / ((x1 - x0) * (y1 - y0));
}

// The pixels a render asked for `asked` gave, without the rest of its buffer.
QImage pixelsOf(const QImage& out, const QRect& asked) {
    // The copy has its own pixels, so it stays valid when the same raster renders again into the
    // buffer behind `out`.
    return out.copy(QRect(QPoint(), asked.size()));
}

}  // namespace

// The render tests take the pane pixels they may ask for from shownPixels, then compare the result
// with a slow per-pixel calculation, or with another raster's render where the request differs
// from the one prepared.
class TestPaneRaster : public QObject {
    Q_OBJECT
private slots:
    void shownSpan_data();
    void shownSpan();
    void enlargesNearest_data();
    void enlargesNearest();
    void reducesByArea_data();
    void reducesByArea();
    void preparedForAnotherRequest();
    void keepsOneBuffer();
};

void TestPaneRaster::shownSpan_data() {
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("paneLength");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    QTest::newRow("zoom 1, page longer than the pane") << 0.0 << 1.0 << 640 << 258 << 0 << 258;
    QTest::newRow("zoom 1, page shorter") << 0.0 << 1.0 << 100 << 258 << 0 << 100;
    QTest::newRow("zoom 2, ends on a pixel edge") << 0.0 << 2.0 << 10 << 25 << 0 << 20;
    QTest::newRow("zoom 2.5, ends on a pixel edge") << 0.0 << 2.5 << 10 << 40 << 0 << 25;
    // 37 * 2.7 = 99.9, so pane pixel 99 still samples page pixel 36 and the end rounds up to 100.
    QTest::newRow("zoom 2.7, last pixel cut") << 0.0 << 2.7 << 37 << 120 << 0 << 100;
    QTest::newRow("zoom 0.3, last pixel cut") << 0.0 << 0.3 << 37 << 120 << 0 << 12;
    // 0.40625 is exact in binary and 640 * 0.40625 is exactly 260, so rounding up must not add a
    // pixel.
    QTest::newRow("a fit, 640 into 260") << 0.0 << 0.40625 << 640 << 260 << 0 << 260;
    QTest::newRow("panned, zoom 2") << 4.5 << 2.0 << 10 << 25 << 0 << 11;
    QTest::newRow("panned to the end") << 9.0 << 1.0 << 10 << 25 << 0 << 1;
    // When enlarging, a pane pixel counts by the point it samples: pixel 2 falls at -0.25, off the
    // page, and pixel 3 at 0.25. The end is 11.25 * 2 = 22.5, rounded up to 23.
    QTest::newRow("origin before the page, zoom 2") << -1.25 << 2.0 << 10 << 40 << 3 << 23;
    // When reducing, a pane pixel counts if its area touches the page: pixel 1 spans -1 to 1, so
    // it is shown although it begins before the page.
    QTest::newRow("origin before the page, zoom 0.5") << -3.0 << 0.5 << 10 << 40 << 1 << 7;
    QTest::newRow("origin beyond the page") << 12.0 << 1.0 << 10 << 25 << 0 << 0;
    QTest::newRow("zoom 0") << 0.0 << 0.0 << 10 << 25 << 0 << 0;
    QTest::newRow("no page") << 0.0 << 1.0 << 0 << 25 << 0 << 0;
    // NaN compares false with every bound and has no defined conversion to int, so it needs an
    // answer of its own: the empty span, as in the three rows above.
    QTest::newRow("origin not a number") << std::nan("") << 1.0 << 10 << 25 << 0 << 0;
}

void TestPaneRaster::shownSpan() {
    QFETCH(double, origin);
    QFETCH(double, zoom);
    QFETCH(int, length);
    QFETCH(int, paneLength);
    QFETCH(int, first);
    QFETCH(int, end);
    // The pair is half-open: `second` is one past the last pane pixel shown.
    const auto span = yol::shownSpan(origin, zoom, length, paneLength);
    QCOMPARE(span.first, first);
    QCOMPARE(span.second, end);
}

void TestPaneRaster::enlargesNearest_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QRect>("part");  // cut to what the page covers
    QTest::addColumn<int>("bits");
    const QRect pane(0, 0, 90, 70);
    QTest::newRow("1") << 1.0 << QPointF() << QRect(0, 0, 37, 23) << 8;
    QTest::newRow("1, panned") << 1.0 << QPointF(5, 3) << QRect(0, 0, 32, 20) << 8;
    // Origin 3 plus the part's left edge 2 starts the row at page column 5, inside the first byte
    // of bits.
    QTest::newRow("1, binarized, from mid-byte")
        << 1.0 << QPointF(3, 1) << QRect(2, 1, 30, 20) << 1;
    QTest::newRow("2.5") << 2.5 << QPointF() << pane << 8;
    QTest::newRow("2.5, panned by a fraction") << 2.5 << QPointF(4.3, 2.6) << pane << 8;
    QTest::newRow("2.7, part of the pane") << 2.7 << QPointF(1.5, 0) << QRect(13, 7, 41, 30) << 8;
    QTest::newRow("10.5, binarized") << 10.5 << QPointF(9.25, 4) << pane << 1;
}

void TestPaneRaster::enlargesNearest() {
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    QFETCH(QRect, part);
    QFETCH(int, bits);
    const QImage page = variedPage({37, 23}, bits);
    // At zoom 2.5 the page covers 93 x 58 pane pixels, so the 90 x 70 pane is cut to 90 x 58.
    // Uncut, the loop below would read levels past the page.
    part &= yol::shownPixels(page.size(), zoom, origin, {200, 200});
    QVERIFY(!part.isEmpty());
    yol::PaneRaster raster;
    const QImage& out = raster.render(page, zoom, origin, part);
    QVERIFY(out.width() >= part.width() && out.height() >= part.height());
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            // Pane pixel p shows page pixel floor(origin + p / zoom), the A-scope's sampling too.
            const int px = part.left() + x, py = part.top() + y;
            // At zoom 2.5 from 4.3, pane pixels 0 and 1 fall at 4.3 and 4.7 and show column 4;
            // pixels 2 to 4 fall at 5.1 to 5.9 and show column 5.
            const int v = levelOf(page, int(std::floor(origin.x() + px / zoom)),
                                  int(std::floor(origin.y() + py / zoom)));
            // qRgb sets full alpha, so this also requires the pixel to be opaque.
            if (out.pixel(x, y) != qRgb(v, v, v))
                QFAIL(qPrintable(QStringLiteral("pane pixel (%1, %2) is %3, not level %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(out.pixel(x, y), 8, 16)
                                     .arg(v)));
        }
}

void TestPaneRaster::reducesByArea_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QSize>("pageSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QRect>("area");  // empty for all that is shown
    QTest::newRow("0.5") << 0.5 << QPointF() << QSize(40, 30) << 8 << QRect();
    QTest::newRow("0.3, pixels cut by the page's edge")
        << 0.3 << QPointF() << QSize(37, 23) << 8 << QRect();
    QTest::newRow("a fit, 640x480 into 258")
        << 258.0 / 640 << QPointF() << QSize(640, 480) << 8 << QRect();
    QTest::newRow("a fit, 2048x1536 into 258")
        << 258.0 / 2048 << QPointF() << QSize(2048, 1536) << 8 << QRect();
    QTest::newRow("a fit, 4096x2160 into 258, in bands on threads")
        << 258.0 / 4096 << QPointF(1.5, 0.25) << QSize(4096, 2160) << 8 << QRect();
    QTest::newRow("binarized, 4096x2160, in bands on threads")
        << 0.07 << QPointF() << QSize(4096, 2160) << 1 << QRect();
    // 247 = 41 * 6 + 1, so pane column 41 has only page column 246 under it. The height, 61 = 10 *
    // 6 + 1, does the same to the last row.
    QTest::newRow("1/6, a last pane column of one page column")
        << 1.0 / 6 << QPointF() << QSize(247, 61) << 8 << QRect();
    QTest::newRow("0.75, binarized") << 0.75 << QPointF() << QSize(37, 23) << 1 << QRect();
    QTest::newRow("0.15, binarized, seven rows a pane row")
        << 0.15 << QPointF(0.5, 2.25) << QSize(203, 97) << 1 << QRect();
    QTest::newRow("0.4, panned by a fraction")
        << 0.4 << QPointF(3.3, 1.7) << QSize(100, 80) << 8 << QRect();
    QTest::newRow("0.4, part of the pane")
        << 0.4 << QPointF() << QSize(100, 80) << 8 << QRect(7, 5, 20, 11);
}

void TestPaneRaster::reducesByArea() {
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    QFETCH(QSize, pageSize);
    QFETCH(int, bits);
    QFETCH(QRect, area);
    const QImage page = variedPage(pageSize, bits);
    const QRect shown = yol::shownPixels(pageSize, zoom, origin, {300, 300});
    const QRect part = area.isNull() ? shown : area;
    // A part reaching outside what is shown would give areaAverage an empty area to divide by.
    QVERIFY(shown.contains(part));
    yol::PaneRaster raster;
    const QImage& out = raster.render(page, zoom, origin, part);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const int px = part.left() + x, py = part.top() + y;
            const double exact = areaAverage(page, zoom, origin, px, py);
            const QRgb got = out.pixel(x, y);
            // The red channel stands for the level once the pixel is known to be opaque grey. One
            // level of difference is allowed for rounding.
            if (got != qRgb(qRed(got), qRed(got), qRed(got)) || std::abs(qRed(got) - exact) > 1)
                QFAIL(qPrintable(QStringLiteral("pane pixel (%1, %2) is %3, not about %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(got, 8, 16)
                                     .arg(exact)));
        }
    // Rendered again, from a page the caches now hold, the same pixels.
    const QImage first = pixelsOf(out, part);
    // `out` refers to the raster's own image, which this render may rewrite, so `first` was copied
    // beforehand. From here on the pixels must match exactly, with no tolerance.
    QCOMPARE(pixelsOf(raster.render(page, zoom, origin, part), part), first);
    // Started ahead on the reductions' threads, the same render gives the same pixels.
    yol::PaneRaster ahead;
    ahead.prepare(page, zoom, origin, part);
    QCOMPARE(pixelsOf(ahead.render(page, zoom, origin, part), part), first);
}

void TestPaneRaster::preparedForAnotherRequest() {
    // The size and zoom of the reduction rows named as running in bands on threads; the shown part
    // is 258 x 137 pane pixels.
    const QSize size(4096, 2160);
    const double zoom = 258.0 / 4096;
    const QRect part = yol::shownPixels(size, zoom, {}, {300, 300});
    const QImage page = variedPage(size, 8);
    QImage next = page.copy();
    // Each level v becomes 255 - v, so the 5 at the top left turns into 250 and a result taken
    // from the wrong page can be told apart.
    next.invertPixels();
    const QRect inner = part.adjusted(0, 9, 0, -9);
    // This raster is never prepared, so its renders give the expected pixels without any work
    // started ahead.
    yol::PaneRaster plain;
    const QImage expected = pixelsOf(plain.render(next, zoom, {}, part), part);
    const QImage expectedPart = pixelsOf(plain.render(next, zoom, {}, inner), inner);
    yol::PaneRaster raster;
    // Another page, another part of the pane: each waits for the render started ahead, and
    // renders what was asked.
    raster.prepare(page, zoom, {}, part);
    QCOMPARE(pixelsOf(raster.render(next, zoom, {}, part), part), expected);
    raster.prepare(next, zoom, {}, part);
    QCOMPARE(pixelsOf(raster.render(next, zoom, {}, inner), inner), expectedPart);
    // The same part at another zoom, or from another origin.
    const double closer = zoom * 1.01;
    const QPointF panned(3, 0.5);
    // Panning by 3 columns takes only 0.19 of a pane pixel off 258, which still rounds up to 258,
    // so the same part stays valid and only the origin differs.
    QVERIFY(yol::shownPixels(size, zoom, panned, {300, 300}).contains(part));
    const QImage expectedCloser = pixelsOf(plain.render(next, closer, {}, part), part);
    const QImage expectedPanned = pixelsOf(plain.render(next, zoom, panned, part), part);
    // Prepared afresh before each differing request, so that each one meets a render started for
    // something else.
    raster.prepare(next, zoom, {}, part);
    QCOMPARE(pixelsOf(raster.render(next, closer, {}, part), part), expectedCloser);
    raster.prepare(next, zoom, {}, part);
    QCOMPARE(pixelsOf(raster.render(next, zoom, panned, part), part), expectedPanned);
    // Left unrendered, a render started ahead ends before its raster goes.
    auto left = std::make_unique<yol::PaneRaster>();
    left->prepare(page, zoom, {}, part);
    left.reset();
}

void TestPaneRaster::keepsOneBuffer() {
    const QImage page = variedPage({640, 480}, 8);
    yol::PaneRaster raster;
    // The first request is the largest in this test, so none of the later ones gives the raster a
    // reason to grow its buffer. Only the address is kept, and constBits does not detach the
    // image.
    const uchar* first = raster.render(page, 1.0, {}, QRect(0, 0, 258, 232)).constBits();
    // The next frames, a partial repaint and the other zooms all render into the same buffer.
    QCOMPARE(raster.render(page, 1.0, {}, QRect(0, 0, 258, 232)).constBits(), first);
    QCOMPARE(raster.render(page, 1.0, {}, QRect(10, 10, 30, 40)).constBits(), first);
    // 0.403125 is 258 / 640, and 480 rows at that zoom give 193.5, rounded up to 194.
    QCOMPARE(raster.render(page, 0.403125, {}, QRect(0, 0, 258, 194)).constBits(), first);
    QCOMPARE(raster.render(page, 2.5, {}, QRect(0, 0, 258, 232)).constBits(), first);
}

QTEST_MAIN(TestPaneRaster)
#include "tst_paneraster.moc"
