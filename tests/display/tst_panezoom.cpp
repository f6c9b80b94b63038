// The window's shared zoom and A-scope: the step buttons and their enabling, "x1", "Full" from pane
// 1's pixels and image 1's size, the A-scope box, and settings that the next ShowImages draws.
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "PaneScreen.h"
#include "ScreenDpi.h"
#include "Twips.h"
#include "UnopenedWindow.h"

namespace {

// The unopened main window (image 1 has no size yet), with the clicks of the zoom frame and of
// the A-scope box.
struct Window : UnopenedWindow {
    // Clicks the button of the frame "表示サイズ" whose caption is `caption`.
    void click(const QString& caption) {
        // Goes by caption, so a button with the wrong text fails the test as a missing one would.
        // The click is sent to a disabled button too, which is how the rows about disabled buttons
        // work.
        for (QPushButton* b : {w.cmdDispMinus, w.cmdDispPlus, w.cmdDisp1, w.cmdDispFull}) {
            if (b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        // QFAIL marks the test as failed but returns only from this helper; the calling test runs
        // on to its own checks.
        QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(caption)));
    }

    // Clicks the box "AScope" where a user would: on its check mark.
    void clickAScope() {
        // With no position given, the click would land in the middle of the widget, which on a
        // check box may lie beyond its mark and text, where a click does nothing.
        QTest::mouseClick(w.chkAScope, Qt::LeftButton, {}, QPoint(8, w.chkAScope->height() / 2));
    }

    // The zoom of pane 1, once all four panes are seen to share it.
    double sharedZoom() const {
        // The -1 returned when a pane differs equals no zoom expected in these tests, so a pane
        // that missed a command fails the caller's comparison.
        const double zoom = w.YolDisplayEx1->Zoom();
        for (YolDisplayEx* pane : w.panes())
            if (pane->Zoom() != zoom)
                return -1;
        return zoom;
    }

    // Listed in the order of panes(), which the tests that expect 0, 1, 0, 1 depend on.
    QList<int> aScopes() const {
        QList<int> values;
        for (YolDisplayEx* pane : w.panes())
            values.append(pane->AScope());
        return values;
    }
};

// QWidget::resize takes the size without the frame, so the frame's share is taken off first. The
// window system may apply the size later, hence the wait; false means it didn't come within 5
// seconds.
bool resizeOuter(frmMain& w, QSize outer) {
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(outer - frame);
    return QTest::qWaitFor([&] { return w.frameGeometry().size() == outer; }, 5000);
}

// Sets image 1 up as a board would, at `size`, 8 bits per pixel.
void giveImageSize(YolImage& image, QSize size) {
    // Two pages, the number fillPages writes to.
    image.PageCount(2);
    image.setup(size.width(), size.height(), 8, nullptr);
}

// Gives each page of each image a pattern of its own, so that a wrong page, a shift or a swapped
// image shows in a comparison. For seed 100, page 1 and x = y = 1 the value is 23 + 37 + 61 + 100
// = 221; larger sums wrap at 256.
void fillPages(YolImage& image, QSize size, int seed) {
    giveImageSize(image, size);
    for (int p = 0; p < 2; ++p) {
        QImage& page = image.writablePage(p);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                page.scanLine(y)[x] = uchar((x * 23 + y * 37 + p * 61 + seed) % 256);
    }
}

// What a repaint of the pane at its settings gives.
QImage repainted(YolDisplayEx* pane) {
    // grab() has the pane paint itself afresh, whatever the screen shows at the moment. The format
    // is fixed because images of different formats compare unequal even with the same colours.
    return pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True once every pane's pixels on the screen equal a fresh painting of it. Drawing reaches the
// screen with a delay, so the tests poll this and don't ask just once.
bool screenShowsCurrentSettings(const frmMain& w) {
    for (YolDisplayEx* pane : w.panes())
        if (onScreen(w, pane) != repainted(pane))
            return false;
    return true;
}

}  // namespace

// Zoom and A-scope stay in the window from one command to the next, so every test, and every row
// of a table, makes its own Window and starts at zoom 1 with the A-scope off.
class TestPaneZoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void steps_data();
    void steps();
    void plusDisablesOnlyAtTheLastStep();
    void fullFitsImageOneIntoPaneOne_data();
    void fullFitsImageOneIntoPaneOne();
    void fullWithoutImageChangesNothing();
    void aScopeReachesAllPanesOnlyWhenClicked();
    void nextShowImagesDrawsTheNewSettings();
};

// The table for "Full" gives pane sizes in pixels that come from a layout in twips, and holds only
// at 15 twips per pixel.
void TestPaneZoom::initTestCase() {
    YOL_REQUIRE_96_DPI();
}

// The buttons move by 0.5 between 0.5 and 10.5. The columns minus and plus say whether each button
// is still enabled after the clicks; it goes off at its own end of the range.
void TestPaneZoom::steps_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("plus");
    // The signs are the full-width ones of the captions. An ASCII + or - would match no button and
    // end in click()'s failure.
    const QString minus = QStringLiteral("－"), plus = QStringLiteral("＋"),
                  one = QStringLiteral("x1");
    QStringList top;
    // From 1.0, 19 steps of 0.5 reach the top: 1.0 + 9.5 = 10.5.
    for (int i = 0; i < 19; ++i)
        top << plus;
    QTest::newRow("none") << QStringList() << 1.0 << true << true;
    QTest::newRow("one minus") << QStringList{minus} << 0.5 << false << true;
    QTest::newRow("a disabled minus does nothing")
        << QStringList{minus, minus} << 0.5 << false << true;
    QTest::newRow("minus, plus") << QStringList{minus, plus} << 1.0 << true << true;
    QTest::newRow("a disabled plus does nothing")
        << (top + QStringList{plus}) << 10.5 << true << false;
    QTest::newRow("from the top, minus") << (top + QStringList{minus}) << 10.0 << true << true;
    // x1 has to enable the button again that the end of the range disabled; the next row does the
    // same from the bottom.
    QTest::newRow("x1 from the top") << (top + QStringList{one}) << 1.0 << true << true;
    QTest::newRow("x1 from the bottom") << QStringList{minus, one} << 1.0 << true << true;
    QTest::newRow("x1, plus") << QStringList{minus, one, plus} << 1.5 << true << true;
}

void TestPaneZoom::steps() {
    QFETCH(QStringList, clicks);
    QFETCH(double, zoom);
    QFETCH(bool, minus);
    QFETCH(bool, plus);
    Window window;
    for (const QString& caption : clicks)
        window.click(caption);
    QCOMPARE(window.sharedZoom(), zoom);
    QCOMPARE(window.w.cmdDispMinus->isEnabled(), minus);
    QCOMPARE(window.w.cmdDispPlus->isEnabled(), plus);
    QCOMPARE(window.boxes.count(), 0);
}

void TestPaneZoom::plusDisablesOnlyAtTheLastStep() {
    Window window;
    for (int step = 1; step <= 19; ++step) {
        window.click(QStringLiteral("＋"));
        // Multiples of 0.5 are exact in binary, so the sum carries no rounding error.
        QCOMPARE(window.sharedZoom(), 1.0 + 0.5 * step);
        // At step 18 the zoom is 10.0 and the button must still work, since one more step fits.
        QCOMPARE(window.w.cmdDispPlus->isEnabled(), step < 19);
        QVERIFY(window.w.cmdDispMinus->isEnabled());
    }
    QCOMPARE(window.sharedZoom(), 10.5);
}

void TestPaneZoom::fullFitsImageOneIntoPaneOne_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("plus");
    // fx = 260 / 640 = 0.40625 is below fy = 243 / 480 = 0.50625.
    QTest::newRow("260 x 243 pane, 640 x 480 image")
        << QSize(821, 523) << QSize(260, 243) << QSize(640, 480) << 0.40625 << false << true;
    // 640 / 32 and 480 / 24 both give 20, far above the last step; plus goes off, and the zoom is
    // not cut to 10.5.
    QTest::newRow("640 x 480 pane, 32 x 24 image")
        << QSize(1581, 997) << QSize(640, 480) << QSize(32, 24) << 20.0 << true << false;
    // fx = 640 / 640 = 1 and fy = 480 / 960 = 0.5. Exactly 0.5 already disables minus.
    QTest::newRow("fy the smaller, exactly 0.5")
        << QSize(1581, 997) << QSize(640, 480) << QSize(640, 960) << 0.5 << false << true;
    // fx = 640 / 64 = 10 is below fy = 480 / 40 = 12, and at 10 there is still room for one plus.
    QTest::newRow("exactly 10") << QSize(1581, 997) << QSize(640, 480) << QSize(64, 40) << 10.0
                                << true << true;
    // 0 / 640 gives zoom 0, which the panes take as it is.
    QTest::newRow("pane without size")
        << QSize(24, 14) << QSize(0, 0) << QSize(640, 480) << 0.0 << false << true;
}

void TestPaneZoom::fullFitsImageOneIntoPaneOne() {
    QFETCH(QSize, outer);
    QFETCH(QSize, paneSize);
    QFETCH(QSize, imageSize);
    QFETCH(double, zoom);
    QFETCH(bool, minus);
    QFETCH(bool, plus);
    Window window;
    // The size has to be settled before the click: "Full" reads pane 1's size at that moment, and
    // a later layout would leave the zoom of the old one.
    QVERIFY(resizeOuter(window.w, outer));
    QTRY_COMPARE_WITH_TIMEOUT(window.w.YolDisplayEx1->size(), paneSize, 5000);
    giveImageSize(window.w.YolImage1, imageSize);
    // Image 2 plays no part.
    giveImageSize(window.w.YolImage2, {7, 5});
    window.click(QStringLiteral("Full"));
    QCOMPARE(window.sharedZoom(), zoom);
    QCOMPARE(window.w.cmdDispMinus->isEnabled(), minus);
    QCOMPARE(window.w.cmdDispPlus->isEnabled(), plus);
    QCOMPARE(window.boxes.count(), 0);
}

void TestPaneZoom::fullWithoutImageChangesNothing() {
    Window window;
    // Starts at the top, where both the zoom and the plus button differ from a fresh window, so
    // that a fall back to x1 would show.
    for (int i = 0; i < 19; ++i)
        window.click(QStringLiteral("＋"));
    window.click(QStringLiteral("Full"));
    QCOMPARE(window.sharedZoom(), 10.5);
    QVERIFY(window.w.cmdDispMinus->isEnabled());
    QVERIFY(!window.w.cmdDispPlus->isEnabled());
    QCOMPARE(window.boxes.count(), 0);
}

void TestPaneZoom::aScopeReachesAllPanesOnlyWhenClicked() {
    Window window;
    frmMain& w = window.w;
    QVERIFY(!w.chkAScope->isChecked());
    QCOMPARE(window.aScopes(), QList<int>({0, 0, 0, 0}));
    // Panes that start in states of their own keep them through everything but the box.
    w.YolDisplayEx2->AScope(1);
    // Panes 2 and 4 now disagree with the unchecked box. Any command that copied the box's state
    // to the panes would set them back to 0.
    w.YolDisplayEx4->AScope(1);
    window.click(QStringLiteral("＋"));
    window.click(QStringLiteral("x1"));
    QVERIFY(resizeOuter(w, {900, 600}));
    w.ShowImages();
    QCOMPARE(window.aScopes(), QList<int>({0, 1, 0, 1}));

    window.clickAScope();
    // Makes sure the click hit the box, so that a failure on the next line is about the panes.
    QVERIFY(w.chkAScope->isChecked());
    QCOMPARE(window.aScopes(), QList<int>({1, 1, 1, 1}));
    // The second click starts from four equal panes and must clear them all, those set by hand
    // included.
    window.clickAScope();
    QCOMPARE(window.aScopes(), QList<int>({0, 0, 0, 0}));
    QCOMPARE(window.boxes.count(), 0);
}

void TestPaneZoom::nextShowImagesDrawsTheNewSettings() {
    Window window;
    frmMain& w = window.w;
    // The test compares pixels of the real screen, which mean nothing until the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fillPages(w.YolImage1, {40, 30}, 0);
    // Another seed than image 1, so that panes drawn from different images don't look alike.
    fillPages(w.YolImage2, {40, 30}, 100);
    w.ShowImages();
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), 5000);
    const QImage before = onScreen(w, w.YolDisplayEx3);

    // The commands only set the panes; the screen keeps the last drawing meanwhile.
    window.click(QStringLiteral("＋"));
    window.clickAScope();
    // Gives a repaint that a command may have queued the chance to run; without this the old
    // picture could still be there merely because nothing had been processed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(onScreen(w, w.YolDisplayEx3), before);
    // The panes did take the setting, so the unchanged screen isn't the result of a lost click.
    QCOMPARE(window.aScopes(), QList<int>({1, 1, 1, 1}));

    w.ShowImages();
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), 5000);
    // Without this, settings that happened to draw the same picture would pass the comparison
    // above without any new drawing.
    QVERIFY(onScreen(w, w.YolDisplayEx3) != before);
}

QTEST_MAIN(TestPaneZoom)
#include "tst_panezoom.moc"
