// The main window's pane grid as the window changes size: pane 1 from the outer size in twips,
// the other panes from what pane 1 really got, and windows too small for any pane.
#include <QTest>
#include <array>

#include "ScreenDpi.h"
#include "Twips.h"
#include "UnopenedWindow.h"

namespace {

using Window = UnopenedWindow;

// Gives the window the outer size `outer` (frame and caption included) and waits until it has it.
bool resizeOuter(frmMain& w, QSize outer) {
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(outer - frame);
    return QTest::qWaitFor([&] { return w.frameGeometry().size() == outer; }, 5000);
}

std::array<QRect, 4> paneGeometries(const frmMain& w) {
    return {w.YolDisplayEx1->geometry(), w.YolDisplayEx2->geometry(), w.YolDisplayEx3->geometry(),
            w.YolDisplayEx4->geometry()};
}

}  // namespace

class TestPaneLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void followsTheOuterSize_data();
    void followsTheOuterSize();
    void firstShowLaysOutAsAResize();
};

void TestPaneLayout::initTestCase() {
    // The rows below are worked out in pixels of 15 twips.
    YOL_REQUIRE_96_DPI();
}

void TestPaneLayout::followsTheOuterSize_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<int>("rightLeft");
    QTest::addColumn<int>("lowerTop");
    // Pane 1 asks for (W - 4520) / 2 by (H - 560) / 2 twips and gets whole pixels; pane 2 starts
    // 50 twips right of what pane 1 got (3840 + 4370 = 8210 twips, 547 pixels, at the design
    // width, where the unrounded 3845 would give 548).
    QTest::newRow("design size") << QSize(814, 497) << QSize(256, 230) << 547 << 237;
    QTest::newRow("large") << QSize(1600, 1000) << QSize(649, 481) << 940 << 488;
    QTest::newRow("panes of 260 x 243") << QSize(821, 523) << QSize(260, 243) << 551 << 250;
    QTest::newRow("odd size") << QSize(1001, 777) << QSize(350, 370) << 641 << 377;
    QTest::newRow("panes of 640 x 480") << QSize(1581, 997) << QSize(640, 480) << 931 << 487;
    // Too small: the panes get no size, and the others still follow pane 1's edges.
    QTest::newRow("too narrow") << QSize(301, 497) << QSize(0, 230) << 291 << 237;
    QTest::newRow("width below one pixel") << QSize(302, 497) << QSize(0, 230) << 291 << 237;
    QTest::newRow("too low") << QSize(814, 37) << QSize(256, 0) << 547 << 7;
    QTest::newRow("tiny") << QSize(24, 14) << QSize(0, 0) << 291 << 7;
}

void TestPaneLayout::followsTheOuterSize() {
    QFETCH(QSize, outer);
    QFETCH(QSize, paneSize);
    QFETCH(int, rightLeft);
    QFETCH(int, lowerTop);
    Window window;
    frmMain& w = window.w;
    // The rows tell the outer size from the client size only where the window has a frame; a
    // window manager adds it a while after the window is shown.
    QVERIFY2(QTest::qWaitFor([&] { return w.frameGeometry().size() != w.size(); }, 5000),
             "the window got no frame");
    QVERIFY(resizeOuter(w, outer));
    QTRY_COMPARE_WITH_TIMEOUT(w.YolDisplayEx1->size(), paneSize, 5000);

    // Pane 1 keeps its place (4320, 60 twips); the others take its size and line up beside and
    // below it, 50 twips apart.
    const std::array<QRect, 4> g = paneGeometries(w);
    QCOMPARE(g[0], QRect(QPoint(288, 4), paneSize));
    QCOMPARE(g[1], QRect(QPoint(rightLeft, 4), paneSize));
    QCOMPARE(g[2], QRect(QPoint(288, lowerTop), paneSize));
    QCOMPARE(g[3], QRect(QPoint(rightLeft, lowerTop), paneSize));
    QCOMPARE(window.boxes.count(), 0);
}

void TestPaneLayout::firstShowLaysOutAsAResize() {
    Window window;
    frmMain& w = window.w;
    const std::array<QRect, 4> shown = paneGeometries(w);
    // The panes were placed for the outer size, not left at their design size of 3840 x 3600.
    QVERIFY(shown[0].size() != QSize(256, 240));

    const QSize outer = w.frameGeometry().size();
    QVERIFY(resizeOuter(w, outer + QSize(31, 17)));
    QTRY_VERIFY_WITH_TIMEOUT(paneGeometries(w) != shown, 5000);
    QVERIFY(resizeOuter(w, outer));
    QTRY_COMPARE_WITH_TIMEOUT(paneGeometries(w), shown, 5000);
    QCOMPARE(window.boxes.count(), 0);
}

QTEST_MAIN(TestPaneLayout)
#include "tst_panelayout.moc"
