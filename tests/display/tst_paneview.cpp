// The inspection view's maths, called directly: which page pixel a pane pixel shows, the pan's
// range at every edge, the point a zoom or drag keeps in place, clicks against drags, the readout.
#include <QTest>
#include <optional>

#include "PaneView.h"

// Names std::optional<QPoint> to Qt's meta type system, through which addColumn and QFETCH check a
// column's type. The macro specialises a Qt template, so it has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {
// Has the column's full type on purpose: a bare std::nullopt would reach the row's << as another
// type, and a test table takes only the type its column was declared with.
const std::optional<QPoint> None;
}

// A slot with a _data partner runs once per row of the table that partner fills; the other slots
// work out their values in place. The functions in yol take all they need as arguments, so no
// window is made and the slots can run in any order.
class TestPaneView : public QObject {
    Q_OBJECT
private slots:
    void pagePixelAt_data();
    void pagePixelAt();
    void limitedOrigin_data();
    void limitedOrigin();
    void fitLeavesNoRoomAtAll();
    void originKeeping_data();
    void originKeeping();
    void isClick_data();
    void isClick();
    void readout();
};

// Two rules show in the rows. Enlarged or at 1, a pane pixel shows the page pixel under its left
// and top edge; reduced, it shows the one under its centre, held to the page's last column or row
// as long as the pane pixel still starts on the page. Whatever starts outside the page gives None.
void TestPaneView::pagePixelAt_data() {
    QTest::addColumn<QPoint>("panePixel");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<std::optional<QPoint>>("pixel");
    const QSize small(40, 24), vga(640, 480);
    QTest::newRow("1, top left") << QPoint(0, 0) << 1.0 << QPointF() << small
                                 << std::optional(QPoint(0, 0));
    QTest::newRow("1, last pixel")
        << QPoint(39, 23) << 1.0 << QPointF() << small << std::optional(QPoint(39, 23));
    // The page's size is the first coordinate outside it: 40 columns are numbered 0 to 39.
    QTest::newRow("1, right of the page") << QPoint(40, 0) << 1.0 << QPointF() << small << None;
    QTest::newRow("1, below the page") << QPoint(0, 24) << 1.0 << QPointF() << small << None;
    QTest::newRow("left of the page") << QPoint(-1, 5) << 1.0 << QPointF() << small << None;
    // At 2.5 the pane pixel 1 spans page 0.4 to 0.8; pixel 2 spans 0.8 to 1.2, centred on the
    // border of page pixels 0 and 1.
    QTest::newRow("2.5, in page pixel 0")
        << QPoint(1, 1) << 2.5 << QPointF() << vga << std::optional(QPoint(0, 0));
    QTest::newRow("2.5, centre on the border")
        << QPoint(2, 2) << 2.5 << QPointF() << vga << std::optional(QPoint(0, 0));
    QTest::newRow("2.5, past the border")
        << QPoint(3, 3) << 2.5 << QPointF() << vga << std::optional(QPoint(1, 1));
    // 101 / 2.5 = 40.4 and 38 / 2.5 = 15.2, both rounded down.
    QTest::newRow("2.5") << QPoint(101, 38) << 2.5 << QPointF() << vga
                         << std::optional(QPoint(40, 15));
    QTest::newRow("2.5, panned, centre on a border")
        << QPoint(4, 0) << 2.5 << QPointF(3.2, 0) << vga << std::optional(QPoint(4, 0));
    // Pane pixel 0 spans page 0.9 to 1.3: the pane draws the pixel at its left edge, page pixel 0,
    // though its centre lies in page pixel 1.
    QTest::newRow("2.5, panned, what the pane draws")
        << QPoint(0, 0) << 2.5 << QPointF(0.9, 0.9) << vga << std::optional(QPoint(0, 0));
    // Pane column 100 covers page 250 to 252.5, with its centre at 251.25, and row 50 covers 125
    // to 127.5, centre 126.25. The left edge would have given 250, 125.
    QTest::newRow("0.4, a fit") << QPoint(100, 50) << 0.4 << QPointF() << vga
                                << std::optional(QPoint(251, 126));
    // 192 / 0.4 = 480, so this row starts just where the page ends.
    QTest::newRow("0.4, below the fitted page")
        << QPoint(100, 192) << 0.4 << QPointF() << vga << None;
    // 752 x 480 at its Full zoom in 256 x 230 panes: pane row 163 averages page rows 478.8 to
    // 480, the last it draws, though its centre lies below the page.
    const double fit752 = 256.0 / 752;
    QTest::newRow("reduced, the page ends in the pane pixel")
        << QPoint(100, 163) << fit752 << QPointF() << QSize(752, 480)
        << std::optional(QPoint(295, 479));
    // The page is two columns narrower than the 752 the zoom was made for. Pane column 255 starts
    // at page 749.06, still on the page, but its centre is at 750.5, so the last column, 749, is
    // taken.
    QTest::newRow("reduced, the page ends in the last column and row")
        << QPoint(255, 163) << fit752 << QPointF() << QSize(750, 480)
        << std::optional(QPoint(749, 479));
    // Row 164 starts at page row 481.75, past the 480 rows, so nothing is left to hold it to.
    QTest::newRow("reduced, below what the page reaches")
        << QPoint(100, 164) << fit752 << QPointF() << QSize(752, 480) << None;
    QTest::newRow("2, panned") << QPoint(0, 0) << 2.0 << QPointF(10.2, 3.6) << small
                               << std::optional(QPoint(10, 3));
    // Half a page pixel further: 10.2 + 0.5 = 10.7 stays in column 10, while 3.6 + 0.5 = 4.1 moves
    // on to row 4.
    QTest::newRow("2, panned, next pixel")
        << QPoint(1, 1) << 2.0 << QPointF(10.2, 3.6) << small << std::optional(QPoint(10, 4));
    // Panned as far as it goes, the pane's last pixel shows the page's last column.
    QTest::newRow("10.5, right edge") << QPoint(255, 0) << 10.5 << QPointF(40 - 256 / 10.5, 0)
                                      << small << std::optional(QPoint(39, 0));
    // The position is a division by the zoom, so 0 needs an answer of its own.
    QTest::newRow("zoom 0") << QPoint(0, 0) << 0.0 << QPointF() << small << None;
    // A default QSize is -1 x -1, so even pane pixel 0, 0 finds no page.
    QTest::newRow("no page") << QPoint(0, 0) << 1.0 << QPointF() << QSize() << None;
}

void TestPaneView::pagePixelAt() {
    QFETCH(QPoint, panePixel);
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    QFETCH(QSize, page);
    QFETCH(std::optional<QPoint>, pixel);
    // An empty optional equals no point, so "nothing here" can't pass for pixel 0, 0.
    QCOMPARE(yol::pagePixelAt(panePixel, zoom, origin, page), pixel);
}

// On each axis the origin may run from 0 to page - pane / zoom, the page length left over once the
// pane is filled. Where that is not above 0 the page fits and the origin is 0. The two axes are
// limited independently.
void TestPaneView::limitedOrigin_data() {
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QPointF>("limited");
    const QSize pane(256, 230), small(40, 24), vga(640, 480);
    // 640 - 256 = 384 and 480 - 230 = 250 at 1; at 10.5, 40 - 256 / 10.5 and 24 - 230 / 10.5.
    const QPointF far(40 - 256 / 10.5, 24 - 230 / 10.5);
    QTest::newRow("within") << QPointF(100, 50) << 1.0 << pane << vga << QPointF(100, 50);
    QTest::newRow("left edge") << QPointF(-20, 50) << 1.0 << pane << vga << QPointF(0, 50);
    QTest::newRow("top edge") << QPointF(100, -0.5) << 1.0 << pane << vga << QPointF(100, 0);
    QTest::newRow("right edge") << QPointF(500, 50) << 1.0 << pane << vga << QPointF(384, 50);
    QTest::newRow("bottom edge") << QPointF(100, 251) << 1.0 << pane << vga << QPointF(100, 250);
    QTest::newRow("both far edges") << QPointF(99, 99) << 10.5 << pane << small << far;
    // The pane shows 256 / 2.5 = 102.4 by 230 / 2.5 = 92 page pixels.
    QTest::newRow("2.5") << QPointF(600, 600) << 2.5 << pane << vga
                         << QPointF(640 - 102.4, 480 - 92);
    QTest::newRow("fits: stays at 0, 0") << QPointF(5, 5) << 1.0 << pane << small << QPointF();
    // Across, 500 / 10.5 = 47.6 exceeds the 40 columns, so x goes to 0. Down, 100 / 10.5 = 9.5
    // leaves 14.5 rows of room, and 5 stays.
    QTest::newRow("fits one way only")
        << QPointF(5, 5) << 10.5 << QSize(500, 100) << small << QPointF(0, 5);
    // The pane covers 512 x 460 page pixels here, more than the 500 x 400 of the page.
    QTest::newRow("0.5, a page that fits")
        << QPointF(30, 1) << 0.5 << pane << QSize(500, 400) << QPointF();
    QTest::newRow("zoom 0") << QPointF(5, 5) << 0.0 << pane << vga << QPointF();
    // What a wheel notch keeps of a view at zoom 0 ("Full" on a pane of no size).
    QTest::newRow("not a number") << QPointF(qQNaN(), 50) << 1.0 << pane << vga << QPointF(0, 50);
    // Infinity goes to 0 like a value that is not a number, not to the far edge at 250 as a plain
    // clamp would put it.
    QTest::newRow("infinite") << QPointF(100, qInf()) << 1.0 << pane << vga << QPointF(100, 0);
    QTest::newRow("no page") << QPointF(5, 5) << 1.0 << pane << QSize() << QPointF();
    // A pane of no size takes nothing off the range, which is then the whole page, so 5, 5 is
    // kept.
    QTest::newRow("no pane") << QPointF(5, 5) << 1.0 << QSize(0, 0) << vga << QPointF(5, 5);
}

void TestPaneView::limitedOrigin() {
    QFETCH(QPointF, origin);
    QFETCH(double, zoom);
    QFETCH(QSize, pane);
    QFETCH(QSize, page);
    QFETCH(QPointF, limited);
    const QPointF got = yol::limitedOrigin(origin, zoom, pane, page);
    // QCOMPARE on doubles allows for a tiny relative rounding error, which the far edges at 10.5
    // need; against an expected 0 it allows none.
    QCOMPARE(got.x(), limited.x());
    QCOMPARE(got.y(), limited.y());
}

void TestPaneView::fitLeavesNoRoomAtAll() {
    // 100 / (100 / 127) comes out a hair below 127: no room to pan, and "Full" starts at exactly 0.
    const double fit = 100.0 / 127;
    // Only x is the delicate axis. In y the pane covers about 127 page rows and the page has 60,
    // so it fits with plenty to spare.
    const QPointF got = yol::limitedOrigin({50, 50}, fit, {100, 100}, {127, 60});
    // Compared with == and printed with 17 digits, so that a remainder of the order of 1e-14 fails
    // and can be read in the message.
    QVERIFY2(got.x() == 0.0, qPrintable(QString::number(got.x(), 'g', 17)));
    QVERIFY2(got.y() == 0.0, qPrintable(QString::number(got.y(), 'g', 17)));
}

// The origin wanted is pagePoint - panePoint / zoom, which puts that page point under that pane
// point; it is then held to the range of limitedOrigin for a 256 x 230 pane on a 640 x 480 page.
// At the edges the limit wins and the point moves.
void TestPaneView::originKeeping_data() {
    QTest::addColumn<QPointF>("pagePoint");
    QTest::addColumn<QPointF>("panePoint");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("1 to 1.5 under the pointer")
        << QPointF(100, 80) << QPointF(100, 80) << 1.5 << QPointF(100 - 100 / 1.5, 80 - 80 / 1.5);
    // 60 - 70 / 2 = 25 and 40 - 60 / 2 = 10.
    QTest::newRow("a drag by (-30, -20) at 2")
        << QPointF(60, 40) << QPointF(70, 60) << 2.0 << QPointF(25, 10);
    // 10 - 100 / 2 = -40 on both axes, held at 0.
    QTest::newRow("held at the top left")
        << QPointF(10, 10) << QPointF(100, 100) << 2.0 << QPointF(0, 0);
    QTest::newRow("held at the bottom right")
        << QPointF(639, 479) << QPointF(0, 0) << 1.0 << QPointF(384, 250);
    // 300 - 120 / 0.5 = 60 lies inside the range of 0 to 128; 200 - 90 / 0.5 = 20 is exactly the
    // limit in y, 480 - 230 / 0.5.
    QTest::newRow("out to 0.5") << QPointF(300, 200) << QPointF(120, 90) << 0.5 << QPointF(60, 20);
    QTest::newRow("out to 0.25: the page fits")
        << QPointF(300, 200) << QPointF(120, 90) << 0.25 << QPointF(0, 0);
    QTest::newRow("zoom 0") << QPointF(300, 200) << QPointF(120, 90) << 0.0 << QPointF(0, 0);
}

void TestPaneView::originKeeping() {
    QFETCH(QPointF, pagePoint);
    QFETCH(QPointF, panePoint);
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    const QPointF got = yol::originKeeping(pagePoint, panePoint, zoom, {256, 230}, {640, 480});
    QCOMPARE(got.x(), origin.x());
    QCOMPARE(got.y(), origin.y());
}

// The press is at 50, 50. A release counts as a click up to a straight-line distance of 3, with 3
// included. The two diagonal rows tell this from other measures: 2 and 2 is 2.83 away, 3 and 1 is
// 3.16, though both add up to 4 and neither has an axis above 3.
void TestPaneView::isClick_data() {
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<bool>("click");
    QTest::newRow("in place") << QPointF(50, 50) << true;
    QTest::newRow("3 right") << QPointF(53, 50) << true;
    QTest::newRow("3 up") << QPointF(50, 47) << true;
    QTest::newRow("2 and 2") << QPointF(52, 52) << true;
    QTest::newRow("4 left") << QPointF(46, 50) << false;
    QTest::newRow("3 and 1") << QPointF(53, 51) << false;
}

void TestPaneView::isClick() {
    QFETCH(QPointF, release);
    QFETCH(bool, click);
    QCOMPARE(yol::isClick({50, 50}, release), click);
}

void TestPaneView::readout() {
    QImage grey(4, 3, QImage::Format_Grayscale8);
    grey.fill(0);
    // The image is not square and the point is off the diagonal, so mixing up x and y would ask
    // for row 3, which a height of 3 doesn't have.
    grey.scanLine(2)[3] = 201;
    QCOMPARE(yol::readoutValue(grey, {3, 2}), 201);
    QCOMPARE(yol::readoutValue(grey, {2, 2}), 0);
    // Nine pixels wide, so that pixel 8 falls into the second byte of its row. A one-bit image
    // reads as 0 or 1, not as 0 or 255.
    QImage mono(9, 3, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(8, 1, 1);
    QCOMPARE(yol::readoutValue(mono, {8, 1}), 1);
    QCOMPARE(yol::readoutValue(mono, {7, 1}), 0);
    QCOMPARE(yol::readoutText(3, {12, 7}, 255), QStringLiteral("ch3 x=12 y=7 v=255"));
}

QTEST_MAIN(TestPaneView)
#include "tst_paneview.moc"
