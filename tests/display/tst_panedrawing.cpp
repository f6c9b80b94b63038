// What a pane puts on the screen: every pixel image or background at any zoom, smoothing only below
// 1, drawing from the page itself, the sampled row's marker, and settings that wait for the next
// drawing.
#include <QPaintEngine>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "PaneScreen.h"
#include "YolDisplayEx.h"
#include "YolImage.h"

namespace {

// A colour no pane ever paints: whatever keeps it was left unpainted.
const QRgb Unpainted = qRgb(255, 0, 255);
const QRgb Background = qRgb(64, 64, 64);

using Level = std::function<int(int x, int y)>;

// A one-page image of the given size and depth, filled by `level(x, y)` (0 or not 0 when
// binarized).
void fillPage(YolImage& image, QSize size, int bits, const Level& level) {
    image.PageCount(1);
    image.setup(size.width(), size.height(), bits, nullptr);
    QImage& page = image.writablePage(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (bits == 1)
                page.setPixel(x, y, level(x, y) ? 1 : 0);
            else
                page.scanLine(y)[x] = uchar(level(x, y));
        }
}

int levelOf(const QImage& page, int x, int y) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}

// Neighbouring pixels differ by at least 23 levels, so any blend of two of them shows.
int varied(int x, int y) {
    return (x * 23 + y * 37 + 5) % 256;
}

// The pane painted into an image of its size that starts out Unpainted; only `area` is painted
// when given.
QImage rendered(YolDisplayEx& pane, const QRect& area = {}) {
    QImage out(pane.size(), QImage::Format_RGB32);
    out.fill(Unpainted);
    // A region's top left corner goes where the offset says; the area stays in place.
    pane.render(&out, area.topLeft(), area.isNull() ? QRegion() : QRegion(area),
                QWidget::RenderFlags());
    return out;
}

// What a complete repaint at the pane's current settings gives.
QImage repainted(YolDisplayEx& pane) {
    return pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How the pane pixels from `first` on lie over `shownLength` pixels of the shown image.
enum class Cover { Inside, Edge, Outside };
Cover coverOf(int first, double shownLength) {
    if (first + 1 <= shownLength)
        return Cover::Inside;
    return first < shownLength ? Cover::Edge : Cover::Outside;
}

// The page pixels along one axis that the pane pixel `p` may take its level from: at zoom 1 and
// above those under it, below 1 those under it and their neighbours (the smoothing's reach).
std::pair<int, int> sourceSpan(int p, double zoom, int length) {
    int first = int(std::floor(p / zoom));
    int last = int(std::ceil((p + 1) / zoom)) - 1;
    if (zoom < 1) {
        --first;
        ++last;
    }
    return {std::max(0, first), std::min(length - 1, last)};
}

// Why the pane pixel (x, y) is wrong, or an empty text.
QString checkPixel(const QImage& shot, const QImage& page, double zoom, int x, int y) {
    const QRgb got = shot.pixel(x, y);
    const QString where = QStringLiteral("pixel (%1, %2) ").arg(x).arg(y);
    if (got == Unpainted)
        return where + QStringLiteral("was left unpainted");
    const Cover cx = coverOf(x, page.width() * zoom);
    const Cover cy = coverOf(y, page.height() * zoom);
    const bool outside = cx == Cover::Outside || cy == Cover::Outside;
    const bool edge = !outside && (cx == Cover::Edge || cy == Cover::Edge);
    if (outside || (edge && got == Background))
        return got == Background ? QString() : where + QStringLiteral("is not the background");
    if (qRed(got) != qGreen(got) || qGreen(got) != qBlue(got))
        return where + QStringLiteral("is not grey");
    const auto [x0, x1] = sourceSpan(x, zoom, page.width());
    const auto [y0, y1] = sourceSpan(y, zoom, page.height());
    int low = 255, high = 0;
    bool onePixel = false;
    for (int sy = y0; sy <= y1; ++sy)
        for (int sx = x0; sx <= x1; ++sx) {
            const int v = levelOf(page, sx, sy);
            low = std::min(low, v);
            high = std::max(high, v);
            onePixel = onePixel || v == qRed(got);
        }
    if (zoom >= 1 ? !onePixel : qRed(got) < low || qRed(got) > high)
        return where +
               QStringLiteral("shows level %1, not one from the page under it").arg(qRed(got));
    return {};
}

// Records what a pane hands to the painter, without drawing anything.
class RecordingEngine : public QPaintEngine {
public:
    struct Drawing {
        QRectF target;
        QImage image;
        QRectF source;
    };
    std::vector<Drawing> images;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        images.push_back({target, image, source});
    }
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmWidthMM:
                return m_size.width() * 254 / 960;
            case PdmHeightMM:
                return m_size.height() * 254 / 960;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0xffffff;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_size;
};

// Runs every posted event, including pending repaints.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool hasGreenish(const QImage& shot) {
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGreen(shot.pixel(x, y)) > qRed(shot.pixel(x, y)))
                return true;
    return false;
}

}  // namespace

class TestPaneDrawing : public QObject {
    Q_OBJECT
private slots:
    void everyPixelIsImageOrBackground_data();
    void everyPixelIsImageOrBackground();
    void smoothsOnlyBelowOne_data();
    void smoothsOnlyBelowOne();
    void drawsOnlyTheVisiblePart_data();
    void drawsOnlyTheVisiblePart();
    void marksTheSampledRow_data();
    void marksTheSampledRow();
    void settingsWaitForTheNextDrawing();
    void partialRepaintShowsCurrentSettingsEverywhere();
};

void TestPaneDrawing::everyPixelIsImageOrBackground_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("pageSize");
    const QSize pane(120, 90);
    QTest::newRow("0.3") << 0.3 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("0.406, a fit") << 0.40625 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("0.5") << 0.5 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("0.75, binarized") << 0.75 << 1 << pane << QRect() << QSize(37, 23);
    QTest::newRow("1, binarized") << 1.0 << 1 << pane << QRect() << QSize(37, 23);
    QTest::newRow("1.5") << 1.5 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("2.7") << 2.7 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("2.7, binarized") << 2.7 << 1 << pane << QRect() << QSize(37, 23);
    QTest::newRow("3.3, narrow pane") << 3.3 << 8 << QSize(31, 200) << QRect() << QSize(37, 23);
    QTest::newRow("10.5, pane within the image") << 10.5 << 8 << pane << QRect() << QSize(37, 23);
    QTest::newRow("10.5, binarized") << 10.5 << 1 << QSize(400, 250) << QRect() << QSize(37, 23);
    QTest::newRow("10.5, part of the pane")
        << 10.5 << 8 << pane << QRect(7, 5, 31, 22) << QSize(37, 23);
    QTest::newRow("0.5, part across the edge")
        << 0.5 << 8 << pane << QRect(11, 3, 40, 30) << QSize(37, 23);
    // At zoom 1 a pane draws in bands of rows: pages taller than a band, and repaints that start
    // inside one, must join without a seam.
    QTest::newRow("1, page of several bands")
        << 1.0 << 8 << QSize(60, 300) << QRect() << QSize(50, 200);
    QTest::newRow("1, repaint from inside a band")
        << 1.0 << 8 << QSize(60, 300) << QRect(0, 63, 60, 70) << QSize(50, 200);
    QTest::newRow("0, a fit into an empty pane") << 0.0 << 8 << pane << QRect() << QSize(37, 23);
}

void TestPaneDrawing::everyPixelIsImageOrBackground() {
    QFETCH(double, zoom);
    QFETCH(int, bits);
    QFETCH(QSize, paneSize);
    QFETCH(QRect, area);
    QFETCH(QSize, pageSize);
    YolImage image;
    fillPage(image, pageSize, bits,
             [bits](int x, int y) { return bits == 1 ? (x * 3 + y) % 5 < 2 : varied(x, y); });
    YolDisplayEx pane;
    pane.resize(paneSize);
    pane.Zoom(zoom);
    pane.ShowImage(image);
    const QImage shot = rendered(pane, area);
    const QRect painted = area.isNull() ? pane.rect() : area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!painted.contains(x, y)) {
                QVERIFY2(
                    shot.pixel(x, y) == Unpainted,
                    qPrintable(QStringLiteral("(%1, %2) lies outside the repaint").arg(x).arg(y)));
                continue;
            }
            const QString fault = checkPixel(shot, image.page(0), zoom, x, y);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
}

void TestPaneDrawing::smoothsOnlyBelowOne_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("blended");
    QTest::newRow("0.5") << 0.5 << 8 << true;
    QTest::newRow("0.75") << 0.75 << 8 << true;
    QTest::newRow("0.75, binarized") << 0.75 << 1 << true;
    QTest::newRow("1") << 1.0 << 8 << false;
    QTest::newRow("1.5") << 1.5 << 8 << false;
    QTest::newRow("10.5, binarized") << 10.5 << 1 << false;
}

void TestPaneDrawing::smoothsOnlyBelowOne() {
    QFETCH(double, zoom);
    QFETCH(int, bits);
    QFETCH(bool, blended);
    // A black and white checkerboard: smoothing turns every pixel it shrinks into some grey.
    YolImage image;
    fillPage(image, {40, 30}, bits, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
    YolDisplayEx pane;
    pane.resize(100, 80);
    pane.Zoom(zoom);
    pane.ShowImage(image);
    const QImage shot = rendered(pane);
    for (int y = 0; y + 1 <= std::min(80.0, 30 * zoom); ++y)
        for (int x = 0; x + 1 <= std::min(100.0, 40 * zoom); ++x) {
            const int v = qRed(shot.pixel(x, y));
            const bool grey = v > 0 && v < 255;
            QVERIFY2(grey == blended,
                     qPrintable(QStringLiteral("(%1, %2) shows %3").arg(x).arg(y).arg(v)));
        }
}

void TestPaneDrawing::drawsOnlyTheVisiblePart_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("drawn");
    const QRect pane(0, 0, 260, 243);
    QTest::newRow("0.406, a fit") << 0.40625 << 8 << pane << true;
    QTest::newRow("0.5") << 0.5 << 8 << pane << true;
    QTest::newRow("1") << 1.0 << 8 << pane << true;
    QTest::newRow("1, binarized") << 1.0 << 1 << pane << true;
    QTest::newRow("10.5") << 10.5 << 8 << pane << true;
    QTest::newRow("10.5, binarized") << 10.5 << 1 << pane << true;
    QTest::newRow("10.5, part of the pane") << 10.5 << 8 << QRect(100, 90, 30, 25) << true;
    QTest::newRow("2, part of the pane") << 2.0 << 8 << QRect(13, 7, 50, 60) << true;
    QTest::newRow("0.25, nothing of the image in the part")
        << 0.25 << 8 << QRect(200, 0, 60, 243) << false;
}

void TestPaneDrawing::drawsOnlyTheVisiblePart() {
    QFETCH(double, zoom);
    QFETCH(int, bits);
    QFETCH(QRect, area);
    QFETCH(bool, drawn);
    YolImage image;
    fillPage(image, {640, 480}, bits, [](int x, int y) { return (x + y) % 256; });
    YolDisplayEx pane;
    pane.resize(260, 243);
    pane.Zoom(zoom);
    pane.ShowImage(image);
    RecordingDevice device(pane.size());
    pane.render(&device, area.topLeft(), QRegion(area), QWidget::RenderFlags());
    const auto& images = device.engine.images;
    QCOMPARE(images.size(), size_t(drawn ? 1 : 0));
    if (!drawn)
        return;
    const QImage& page = image.page(0);
    const QRectF visible = yol::visibleSource(page.size(), zoom, area);
    const RecordingEngine::Drawing& d = images.front();
    QCOMPARE(d.target, QRectF(visible.topLeft() * zoom, visible.size() * zoom));
    if (zoom <= 1) {
        // The page as it is: neither copied nor converted.
        QCOMPARE(d.image.cacheKey(), page.cacheKey());
        QCOMPARE(d.source, visible);
        return;
    }
    // Enlarged, only the piece under the area is taken, and it holds the page's pixels.
    const QRect piece = visible.toAlignedRect();
    QCOMPARE(d.image.size(), piece.size());
    QCOMPARE(d.source, visible.translated(-piece.topLeft()));
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) {
            const int v = levelOf(page, piece.x() + x, piece.y() + y);
            QCOMPARE(d.image.pixel(x, y), qRgb(v, v, v));
        }
}

void TestPaneDrawing::marksTheSampledRow_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("1") << 1.0;
    QTest::newRow("3") << 3.0;
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("2.7") << 2.7;
}

void TestPaneDrawing::marksTheSampledRow() {
    QFETCH(double, zoom);
    // A flat page: the trace is one straight line far below the middle row's marker.
    YolImage image;
    fillPage(image, {30, 11}, 8, [](int, int) { return 40; });
    YolDisplayEx pane;
    pane.resize(100, 80);
    pane.Zoom(zoom);
    pane.AScope(1);
    pane.ShowImage(image);
    const QImage shot = rendered(pane);
    const int traceY = int(std::lround(79 - 40 * 79 / 255.0));
    const double shownWidth = std::min(100.0, 30 * zoom);
    QList<int> markedRows;
    for (int y = 0; y < shot.height(); ++y) {
        if (std::abs(y - traceY) <= 1)
            continue;
        int tinted = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qGreen(c) > qRed(c)) {
                QVERIFY2(x < shownWidth,
                         qPrintable(QStringLiteral("(%1, %2) beyond the image").arg(x).arg(y)));
                ++tinted;
            }
        }
        if (tinted > 0) {
            QCOMPARE(tinted, int(std::ceil(shownWidth)));
            markedRows.append(y);
        }
    }
    // One line of one pixel, on the middle row (row 5) as the pane shows it.
    QCOMPARE(markedRows.size(), 1);
    QVERIFY(markedRows[0] + 1 > 5 * zoom);
    QVERIFY(markedRows[0] < 6 * zoom);
}

void TestPaneDrawing::settingsWaitForTheNextDrawing() {
    YolImage image;
    fillPage(image, {40, 30}, 8, varied);
    YolDisplayEx pane;
    pane.resize(120, 90);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    PaintCounter paints(&pane);
    pane.ShowImage(image);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(pane), repainted(pane), 5000);
    const QImage before = onScreen(pane);
    settle();
    const int painted = paints.count;

    // Settings alone draw nothing: the screen keeps the last drawing.
    pane.Zoom(2.0);
    pane.AScope(1);
    settle();
    QCOMPARE(paints.count, painted);
    QCOMPARE(onScreen(pane), before);

    // The next drawing of a page uses them.
    pane.ShowImage(image);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(pane), repainted(pane), 5000);
    QVERIFY(onScreen(pane) != before);
    QVERIFY(hasGreenish(onScreen(pane)));
}

void TestPaneDrawing::partialRepaintShowsCurrentSettingsEverywhere() {
    YolImage image;
    fillPage(image, {40, 30}, 8, varied);
    YolDisplayEx pane;
    pane.resize(120, 90);
    pane.ShowImage(image);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(pane), repainted(pane), 5000);
    const QImage atOne = onScreen(pane);
    PaintCounter paints(&pane);

    // Part of the pane is exposed after the zoom changed (another window moved away, say).
    pane.Zoom(3.0);
    pane.repaint(QRect(5, 5, 10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(pane), repainted(pane), 5000);
    QVERIFY(onScreen(pane) != atOne);
    QCOMPARE(paints.last, QRegion(pane.rect()));

    // With unchanged settings a partial repaint stays partial.
    settle();
    const int count = paints.count;
    pane.repaint(QRect(5, 5, 10, 10));
    settle();
    QCOMPARE(paints.count, count + 1);
    QCOMPARE(paints.last, QRegion(5, 5, 10, 10));
}

QTEST_MAIN(TestPaneDrawing)
#include "tst_panedrawing.moc"
