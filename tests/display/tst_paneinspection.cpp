// The inspection view on the real window: the pixel readout against the Ramp picture, a drag that
// pans all four panes within the pan's range, wheel zoom, the A-scope row a click chooses, each
// board's binarization level on the A-scope, and what a set-up or a zoom command does to the view.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "MainWindowRig.h"
#include "PaneScreen.h"
#include "RampCheck.h"
#include "ScreenDpi.h"
#include "Twips.h"
#include "UserInput.h"

namespace {

// Upper limit of each wait, in milliseconds. The waits end as soon as their condition holds, so a
// generous value costs time only when a case fails.
constexpr int WaitMs = 5000;
// Panes of the window's design size, and the Ramp page most cases look at.
const QSize PaneSize(256, 230);
// Larger than a pane both ways, so at zoom 1 the view has 640 - 256 = 384 columns and 480 - 230 =
// 250 rows of room to pan.
const QSize Vga(640, 480);

// Builds the text of a settings file. `extra` comes last, so its first keys still belong to [Rig]
// until it opens a section of its own; levelLineOfEachBoard relies on this to give the two boards
// different levels.
QByteArray rampFile(QSize page, const QByteArray& extra = {}) {
    return "[Rig]\nPattern=Ramp\nMotion=1\nFrameRate=40\nWidth=" +
           QByteArray::number(page.width()) + "\nHeight=" + QByteArray::number(page.height()) +
           "\n" + extra;
}

// The data tables write plain + and -, while the buttons carry the full-width signs. Other
// captions, such as "Full" and "x1", pass through unchanged.
QString captionOf(const QString& click) {
    return click == "+" ? QStringLiteral("＋") : click == "-" ? QStringLiteral("－") : click;
}

// Compares the pixels on the screen with a fresh rendering of each pane, so it is false while a
// repaint is still due and can be polled as a wait condition. Images of different formats do not
// compare equal, hence the conversion to RGB32.
bool screenShowsCurrentSettings(const frmMain& w) {
    for (YolDisplayEx* pane : w.panes())
        if (onScreen(w, pane) != pane->grab().toImage().convertToFormat(QImage::Format_RGB32))
            return false;
    return true;
}

// The readout the pointer shows now; empty while none is visible.
QString readout() {
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The whole text expected in the tooltip. Channels count from 1, whereas panes() is indexed from
// 0.
QString readoutText(int channel, int x, int y, int v) {
    return QStringLiteral("ch%1 x=%2 y=%3 v=%4").arg(channel).arg(x).arg(y).arg(v);
}

// Delivers what is already queued, repaints included. It serves the checks that something did not
// happen, where there is no condition to wait for: without it they could pass merely because the
// event had not been handled yet.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// One notch (120) or part of one of a wheel over the pane at `at`, up when positive.
void turnWheel(YolDisplayEx* pane, QPoint at, int angle) {
    // Only the angle delta is filled in; the pixel delta stays null. Both the local and the global
    // position are given, as for a real wheel.
    QWheelEvent event(at, pane->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent rather than posted: the pane has handled the turn when this returns, so zoom and origin
    // can be compared right after it.
    QCoreApplication::sendEvent(pane, &event);
}

// The page follows the pointer, so the origin moves the opposite way, by the distance divided by
// the zoom: from (250, 220) to (0, 20) at 2.5 adds (100, 80). The end may lie far outside the
// pane, which is how the cases push the view against its limits.
void drag(YolDisplayEx* pane, QPoint from, QPoint to) {
    QTest::mousePress(pane, Qt::LeftButton, {}, from);
    QTest::mouseMove(pane, (from + to) / 2);
    QTest::mouseMove(pane, to);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, to);
}

// The main window on a Ramp rig of `page` pixels, set up, showing capture 1 of both boards.
struct Inspection {
    // Owns the window, the log and the message box record. Each case makes an Inspection of its
    // own, so zoom, pan and A-scope row do not carry over from one data row to the next.
    MainWindowRig rig;
    // Refers into `rig`, which must therefore stay declared before it: members are initialized in
    // the order of their declaration.
    frmMain& w = rig.w();

    // Loads the set-up only. The panes do not have their tested size until ready() has succeeded,
    // so each case calls that first.
    explicit Inspection(QSize page = Vga, const QByteArray& extra = {}) {
        rig.load(rig.writeSettings("inspect.ini", rampFile(page, extra)));
    }

    // Gives the window the outer size of the design, whose panes measure 256 x 230, and waits
    // until the screen shows them.
    bool ready() {
        // The window manager's frame is part of the size computed next, and its extent is not
        // dependable before the window is exposed.
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        // The design size counts the frame, while resize() takes the size without it, so the
        // frame's share is taken off first.
        const QSize frame = w.frameGeometry().size() - w.size();
        w.resize(QSize(814, 497) - frame);
        // The size is awaited before the picture: a resize may arrive late, and until then the
        // screen would match the panes at their old size and the second wait would end too early.
        return QTest::qWaitFor([&] { return w.YolDisplayEx1->size() == PaneSize; }, WaitMs) &&
               QTest::qWaitFor([&] { return screenShowsCurrentSettings(w); }, WaitMs);
    }

    // Presses the zoom buttons in the order given, found by caption; a caption that fits no button
    // presses nothing. The panes keep their old picture until the next drawing, so callers that
    // look at the screen go on to redrawn().
    void click(const QStringList& clicks) {
        for (const QString& c : clicks) {
            const QString caption = captionOf(c);
            for (QPushButton* b : {w.cmdDispMinus, w.cmdDispPlus, w.cmdDisp1, w.cmdDispFull})
                if (b->text() == caption)
                    QTest::mouseClick(b, Qt::LeftButton);
        }
    }

    // Shows the held pages again, as a Grab would without capturing, and waits for the screen.
    bool redrawn() {
        // Needed after click(), because a zoom command alone does not repaint the panes.
        w.ShowImages();
        return QTest::qWaitFor([&] { return screenShowsCurrentSettings(w); }, WaitMs);
    }

    // Aims at the left end, where the box itself is. The middle of a wide check box can lie beyond
    // its label, where a click has no effect. This toggles, so a second call would switch the
    // A-scope off again.
    void checkAScope() {
        QTest::mouseClick(w.chkAScope, Qt::LeftButton, {}, QPoint(8, w.chkAScope->height() / 2));
    }

    // The page point at the top left of each pane, channel 1 first. The panes are asked one by
    // one, so a pane that misses a change of the shared view shows up in the comparison.
    QList<QPointF> origins() const {
        QList<QPointF> result;
        for (YolDisplayEx* pane : w.panes())
            result.append(pane->ViewOrigin());
        return result;
    }
    // The row each pane traces, channel 1 first; -1 stands for no row chosen, when the A-scope
    // takes the middle one.
    QList<int> aScopeRows() const {
        QList<int> result;
        for (YolDisplayEx* pane : w.panes())
            result.append(pane->AScopeRow());
        return result;
    }
};

QList<QPointF> fourTimes(QPointF p) {
    return {p, p, p, p};
}

// The grey the pane shows at `at` is the Ramp level of channel `channel`, capture 1, at `pixel`.
bool showsRamp(const frmMain& w, int channel, QPoint at, QPoint pixel) {
    // Meaningful from zoom 1 up, where a pane pixel shows a single page pixel. It expects capture
    // 1, so it does not fit after a Grab.
    const int v = expectedRampPixel(channel, 1, pixel.x(), pixel.y(), RampState{});
    return onScreen(w, w.panes()[channel - 1]).pixel(at) == qRgb(v, v, v);
}

// The pane rows that hold some of the level line's colour.
QList<int> levelLineRows(const QImage& shot) {
    // Looks for the exact colour. One pixel is enough for a row to count, so the line may be
    // partly covered by the trace.
    const QRgb line = YolDisplayEx::levelLineColor().rgb();
    QList<int> rows;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == line) {
                // One entry for each row, from top to bottom, which lets the callers compare with
                // a list of exactly one row.
                rows.append(y);
                break;
            }
    return rows;
}

// Accepts a range of greens for the trace. A grey of the page cannot pass, since its three parts
// are equal and cannot be above 200 and below 60 at once.
bool isGreen(QRgb c) {
    return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
}

}  // namespace

// Drives the real window with mouse and wheel events and compares the screen, the tooltip, the
// shared view and the four panes' own state. Each test function, and each row of a _data table,
// builds a fresh Inspection, calls ready(), acts and then checks. Where a zoom button was used,
// redrawn() comes before the screen is looked at; pans, wheel turns and clicks on a row have to
// show without it. Many cases also check that no message box came up and that the log of board
// calls stayed as expected.
class TestPaneInspection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readoutShowsThePixelUnderThePointer_data();
    void readoutShowsThePixelUnderThePointer();
    void readoutOfABinarizedPage();
    void readoutOnlyOverTheImage();
    void readoutFollowsANewFrame();
    void readoutFollowsFreerun();
    void paneMenuHidesTheReadout();
    void dragInPaneThreeMovesAllFour();
    void panStopsAtEachEdge_data();
    void panStopsAtEachEdge();
    void zoomCommandsKeepTheTopLeftPoint_data();
    void zoomCommandsKeepTheTopLeftPoint();
    void largerPanesKeepTheViewInRange();
    void wheelSteps_data();
    void wheelSteps();
    void clickChoosesTheAScopeRow_data();
    void clickChoosesTheAScopeRow();
    void whatIsNoClick_data();
    void whatIsNoClick();
    void setUpStartsTheViewAgain_data();
    void setUpStartsTheViewAgain();
    void levelLineOfEachBoard_data();
    void levelLineOfEachBoard();
    void sliderMovesTheLevelLine();
};

void TestPaneInspection::initTestCase() {
    // The pixel positions in the tables hold for panes of 256 x 230, so the screen's resolution is
    // checked before the first case.
    YOL_REQUIRE_96_DPI();
}

void TestPaneInspection::cleanup() {
    // The tooltip belongs to the application, not to the window, so it can outlive the case that
    // raised it. It may also hide with a delay, hence the wait: a leftover readout could otherwise
    // satisfy the next case.
    QToolTip::hideText();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitMs);
}

void TestPaneInspection::readoutShowsThePixelUnderThePointer_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("pixel");
    // The buttons step by 0.5, so three presses lead from 1 over 1.5 and 2 to 2.5.
    const QStringList two5{"+", "+", "+"};
    // At zoom 1 and origin (0, 0) pane and page coordinates are the same.
    QTest::newRow("1, pane 1") << QStringList() << 1 << QPoint(10, 20) << QPoint(10, 20);
    QTest::newRow("1, pane 4, last pixel of the pane")
        << QStringList() << 4 << QPoint(255, 229) << QPoint(255, 229);
    // At 2.5 the pane pixel 101 spans page 40.4 to 40.8 and 38 spans 15.2 to 15.6; 37 spans 14.8
    // to 15.2 and shows page row 14, as 2, from 0.8 to 1.2, shows page row 0.
    QTest::newRow("2.5, pane 2") << two5 << 2 << QPoint(101, 38) << QPoint(40, 15);
    // The centre of pane row 37 is 37.5 / 2.5 = 15.0, exactly on the border between page rows 14
    // and 15; the earlier row is the one expected. Row 38 has its centre at 15.4 and shows row 15.
    QTest::newRow("2.5, pane 2, a centre on a border")
        << two5 << 2 << QPoint(101, 37) << QPoint(40, 14);
    // The centre is 2.5 / 2.5 = 1.0 in both directions, so the tie goes to page pixel 0.
    QTest::newRow("2.5, pane 3, centres on borders") << two5 << 3 << QPoint(2, 2) << QPoint(0, 0);
    // Here the centre is 3.5 / 2.5 = 1.4, inside page pixel 1.
    QTest::newRow("2.5, pane 3, past the borders") << two5 << 3 << QPoint(3, 3) << QPoint(1, 1);
    // "Full" fits 640 x 480 into 256 x 230 at 0.4.
    QTest::newRow("Full, pane 1") << QStringList{"Full"} << 1 << QPoint(100, 50)
                                  << QPoint(251, 126);
    // 480 rows at 0.4 fill pane rows 0 to 191. The centre (255.5, 191.5) / 0.4 = (638.75, 478.75)
    // gives (638, 478), so the page's very last pixel is not the one reported.
    QTest::newRow("Full, pane 4, the last pane pixel with the page")
        << QStringList{"Full"} << 4 << QPoint(255, 191) << QPoint(638, 478);
}

void TestPaneInspection::readoutShowsThePixelUnderThePointer() {
    QFETCH(QStringList, clicks);
    QFETCH(int, channel);
    QFETCH(QPoint, at);
    QFETCH(QPoint, pixel);
    Inspection inspection;
    QVERIFY(inspection.ready());
    inspection.click(clicks);
    // Without this the pointer would move over a pane that still shows zoom 1.
    QVERIFY(inspection.redrawn());
    YolDisplayEx* pane = inspection.w.panes()[channel - 1];
    QTest::mouseMove(pane, at);
    const int v = expectedRampPixel(channel, 1, pixel.x(), pixel.y(), RampState{});
    // The tooltip appears in its own time, so the text is polled. The whole string is compared,
    // which covers channel, position and level together.
    QTRY_COMPARE_WITH_TIMEOUT(readout(), readoutText(channel, pixel.x(), pixel.y(), v), WaitMs);
    // Enlarged or not, the pane shows that very pixel under the pointer.
    if (pane->Zoom() >= 1)
        QCOMPARE(onScreen(inspection.w, pane).pixel(at), qRgb(v, v, v));
}

void TestPaneInspection::readoutOfABinarizedPage() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    // The image type is chosen before the Grab, so that capture 2 is the one taken binarized;
    // capture 1 was shown when the rig was set up.
    chooseEntry(w.cboImageType, 1);
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    RampState binarized;
    binarized.binarized = true;
    // An empty string means that the page agrees with the Ramp. This makes sure that the pane
    // really holds a binarized page before the readout is judged.
    QCOMPARE(rampMismatch(w.YolDisplayEx1->shownImage(), 1, 2, binarized), QString());
    // Capture 2 of channel 1: 10 + 10 + 2 lies below the level 128, 100 + 50 + 2 above it.
    QTest::mouseMove(w.YolDisplayEx1, {10, 10});
    // The readout names the page's own value, 0 or 1, and not a grey from 0 to 255.
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch1 x=10 y=10 v=0"), WaitMs);
    QTest::mouseMove(w.YolDisplayEx1, {100, 50});
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch1 x=100 y=50 v=1"), WaitMs);
}

void TestPaneInspection::readoutOnlyOverTheImage() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.click({"Full"});
    QVERIFY(inspection.redrawn());
    // At 0.4 the page takes the pane's first 192 rows; the background lies below them.
    YolDisplayEx* pane = w.YolDisplayEx3;
    // (100.5, 50.5) / 0.4 = (251.25, 126.25), so page pixel (251, 126) lies under the pointer.
    const QString over = readoutText(3, 251, 126, expectedRampPixel(3, 1, 251, 126, RampState{}));
    QTest::mouseMove(pane, {100, 50});
    QTRY_COMPARE_WITH_TIMEOUT(readout(), over, WaitMs);
    // Pane row 200 would be page row 200.5 / 0.4 = 501, beyond the 480 there are. The readout has
    // to vanish instead of naming the last row.
    QTest::mouseMove(pane, {100, 200});
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitMs);
    // Back over the page: having hidden the readout must not keep it from showing again.
    QTest::mouseMove(pane, {100, 50});
    QTRY_COMPARE_WITH_TIMEOUT(readout(), over, WaitMs);
    // Between the panes.
    const QPoint gap = pane->mapTo(w.centralWidget(), QPoint(pane->width() + 1, 50));
    // The point lies just right of the pane and is sent to the central widget, so the pane learns
    // only that the pointer has left it.
    QTest::mouseMove(w.centralWidget(), gap);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitMs);
}

void TestPaneInspection::readoutFollowsANewFrame() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    QTest::mouseMove(w.YolDisplayEx2, {30, 20});
    // 115 is 30 + 20 + 1 for the position and capture 1, with 64 on top for channel 2.
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch2 x=30 y=20 v=115"), WaitMs);
    // The pointer rests while a Grab brings capture 2, one level up.
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    // No mouse event reaches the pane in between, so the new text can come only from the new
    // frame.
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch2 x=30 y=20 v=116"), WaitMs);
}

// Free-run with the pointer resting: whenever the readout is looked at, it names the level the
// pane shows under the pointer, frame after frame.
void TestPaneInspection::readoutFollowsFreerun() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    // Zoom is 1 and nothing is panned, so this point of the pane is also the page pixel named in
    // the readout.
    const QPoint at(40, 12);
    QTest::mouseMove(w.YolDisplayEx2, at);
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch2 x=40 y=12 v=117"), WaitMs);
    w.cmdFreerun->click();  // the pointer stays where it rests

    // Each capture raises the Ramp by one level, so different levels stand for different frames;
    // looking twice at the same frame adds nothing.
    QSet<int> levels;  // those the readout was seen over
    QStringList mismatches;
    QElapsedTimer running;
    running.start();
    // Ends after twelve different levels, or at the time limit if the readout or the frames stall.
    while (levels.size() < 12 && running.elapsed() < WaitMs) {
        // Lets captures, repaints and the tooltip proceed; the readout and the screen are then
        // looked at one right after the other.
        QCoreApplication::processEvents();
        // A look without a readout is neither a mismatch nor counted. If it stays hidden, the
        // count of levels fails the case.
        if (readout().isEmpty())
            continue;
        // For a grey, whose three parts are equal, qGray() returns that same level.
        const int v = qGray(onScreen(w, w.YolDisplayEx2).pixel(at));
        if (readout() != readoutText(2, at.x(), at.y(), v))
            mismatches.append(readout() + QStringLiteral(" over ") + QString::number(v));
        levels.insert(v);
    }
    // Stops the run before the checks, since a failing one leaves the function at once.
    w.cmdFreerun->click();
    // Checked first, because an empty list of mismatches proves nothing if hardly any readout was
    // seen.
    QVERIFY2(levels.size() >= 12, "the readout was seen over too few frames");
    QVERIFY2(mismatches.isEmpty(), qPrintable(QStringLiteral("%1 looks, the first: %2")
                                                  .arg(mismatches.size())
                                                  .arg(mismatches.value(0))));
}

// The pane's menu opens where the pointer rests, under the readout's place: the readout gives way
// to it, also when a new frame comes while the menu is open, and comes back once the pointer
// moves again over the pane.
void TestPaneInspection::paneMenuHidesTheReadout() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    YolDisplayEx* pane = w.YolDisplayEx2;
    const QPoint at(30, 20);
    QTest::mouseMove(pane, at);
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch2 x=30 y=20 v=115"), WaitMs);

    // Despite the variable's name the reason given is the mouse, so the menu belongs at the
    // pointer's position.
    QContextMenuEvent menuKey(QContextMenuEvent::Mouse, at, pane->mapToGlobal(at));
    // The pane has to return with its menu still open; a handler that ran the menu to its end
    // would hold the test up on this line.
    QCoreApplication::sendEvent(pane, &menuKey);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitMs);
    // On X the pane may still count as under the pointer until the pointer moves onto the menu:
    // a move that reaches the pane stands for that here.
    QMouseEvent still(QEvent::MouseMove, QPointF(at), QPointF(pane->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // Sent straight to the pane, because an open popup would take an ordinary mouse move for
    // itself.
    QCoreApplication::sendEvent(pane, &still);
    // Checked without waiting: the pane has already handled the move, and a readout raised by it
    // would be visible now.
    QVERIFY(!QToolTip::isVisible());
    // Made after the menu has opened, so that it counts the repaints brought by the Grab and not
    // those of opening the menu.
    const PaintCounter paints(w);
    // click() reaches the button directly; a mouse press outside the menu would be taken by the
    // popup and close it.
    w.cmdGrab->click();  // capture 2 is drawn under the open menu
    // Four paints, one for each pane, mean that the new frame has been drawn.
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 4, WaitMs);
    // Gives a readout that follows the repaint its chance to appear before its absence is checked.
    settle();
    QVERIFY(!QToolTip::isVisible());

    QApplication::activePopupWidget()->close();
    // One pixel further on, so that it is a real move and the text must differ: 31 + 20 + 2 + 64 =
    // 117 with capture 2.
    QTest::mouseMove(pane, at + QPoint(1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(readout(), QStringLiteral("ch2 x=31 y=20 v=117"), WaitMs);
}

void TestPaneInspection::dragInPaneThreeMovesAllFour() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    const QImage before = onScreen(w, w.YolDisplayEx1);
    // Entries from here on belong to the drag, so the set-up's own calls do not count.
    const qsizetype mark = inspection.rig.log.mark();

    // The pointer goes 80 left and 50 up, so at zoom 1 the origin goes from (0, 0) to (80, 50).
    drag(w.YolDisplayEx3, {200, 150}, {120, 100});

    // The shared view is compared first and then each pane's own origin, although only pane 3
    // received the mouse.
    QCOMPARE(w.sharedView().origin(), QPointF(80, 50));
    QCOMPARE(inspection.origins(), fourTimes({80, 50}));
    // At once, from the pages the panes hold: the same part of each channel's page.
    QTRY_VERIFY_WITH_TIMEOUT(onScreen(w, w.YolDisplayEx1) != before, WaitMs);
    QVERIFY(screenShowsCurrentSettings(w));
    for (int channel = 1; channel <= 4; ++channel)
        for (const QPoint at : {QPoint(0, 0), QPoint(17, 93), QPoint(255, 229)})
            QVERIFY2(
                showsRamp(w, channel, at, at + QPoint(80, 50)),
                qPrintable(
                    QStringLiteral("channel %1 at (%2, %3)").arg(channel).arg(at.x()).arg(at.y())));
    // Panning makes no board call: it redraws the pages already held.
    QCOMPARE(inspection.rig.log.since(mark), QStringList());
    QCOMPARE(inspection.rig.boxes.count(), 0);
}

void TestPaneInspection::panStopsAtEachEdge_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPointF>("origin");
    // The page pixel under the pane's bottom right pixel, where the zoom draws pixels whole.
    QTest::addColumn<QPoint>("lastShown");
    const QStringList two5{"+", "+", "+"};
    // A negative position tells the test to skip the pixel check, for zooms below 1, where several
    // page pixels fall on one pane pixel.
    const QPoint unchecked(-1, -1);
    // 640 x 480 in 256 x 230 pixels: 384 x 250 of room at 1, 537.6 x 388 at 2.5, 128 x 20 at 0.5.
    QTest::newRow("left and top edges") << QStringList() << QPoint(100, 100) << QPoint(200, 180)
                                        << QPointF(0, 0) << QPoint(255, 229);
    // The drag asks for 550 columns and gets the 384 there are; pane column 255 then shows page
    // column 384 + 255 = 639.
    QTest::newRow("right edge") << QStringList() << QPoint(250, 100) << QPoint(-300, 100)
                                << QPointF(384, 0) << QPoint(639, 229);
    // 420 rows are asked for and 250 are granted, so the bottom row is 250 + 229 = 479.
    QTest::newRow("bottom edge") << QStringList() << QPoint(100, 220) << QPoint(100, -200)
                                 << QPointF(0, 250) << QPoint(255, 479);
    // The room is the page less the pane divided by the zoom: 640 - 102.4 = 537.6 and 480 - 92 =
    // 388. The corner pixel's centre adds (102.2, 91.8), which gives (639.8, 479.8) and so pixel
    // (639, 479).
    QTest::newRow("2.5, right and bottom edges") << two5 << QPoint(250, 220) << QPoint(-2000, -2000)
                                                 << QPointF(537.6, 388) << QPoint(639, 479);
    // Within the range the distance is only scaled: 250 / 2.5 = 100 and 200 / 2.5 = 80. The corner
    // is at (202.2, 171.8), pixel (202, 171).
    QTest::newRow("2.5, within") << two5 << QPoint(250, 220) << QPoint(0, 20) << QPointF(100, 80)
                                 << QPoint(202, 171);
    // 200 pane pixels are 400 page pixels at 0.5, far more than the room both ways.
    QTest::newRow("0.5") << QStringList{"-"} << QPoint(200, 200) << QPoint(0, 0) << QPointF(128, 20)
                         << unchecked;
    // The page is no larger than the view in either direction, so the drag has nowhere to go.
    QTest::newRow("Full: the page fits and stays")
        << QStringList{"Full"} << QPoint(200, 150) << QPoint(0, 0) << QPointF(0, 0) << unchecked;
}

void TestPaneInspection::panStopsAtEachEdge() {
    QFETCH(QStringList, clicks);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPointF, origin);
    QFETCH(QPoint, lastShown);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.click(clicks);
    QVERIFY(inspection.redrawn());

    // The zoom must have been drawn before this, since the drag's distance is scaled by the zoom.
    drag(w.YolDisplayEx1, from, to);

    QCOMPARE(inspection.origins(), fourTimes(origin));
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    if (lastShown.x() >= 0)
        for (int channel = 1; channel <= 4; ++channel)
            QVERIFY2(showsRamp(w, channel, {255, 229}, lastShown),
                     qPrintable(QString::number(channel)));
}

void TestPaneInspection::zoomCommandsKeepTheTopLeftPoint_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPoint>("dragBy");
    QTest::addColumn<QPointF>("panned");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QPointF>("origin");
    const QStringList two5{"+", "+", "+"};
    // At 1.5 the room is about 469 x 327, so (300, 200) still fits and is kept.
    QTest::newRow("+ keeps it") << QStringList() << QPoint(-300, -200) << QPointF(300, 200) << "+"
                                << QPointF(300, 200);
    // At 0.5 only 128 x 20 of room is left, which cuts both coordinates.
    QTest::newRow("- to 0.5, limited again")
        << QStringList() << QPoint(-300, -200) << QPointF(300, 200) << "-" << QPointF(128, 20);
    // One step down leads to 2, where the room is 640 - 128 = 512 by 480 - 115 = 365.
    QTest::newRow("- at 2.5, limited again")
        << two5 << QPoint(-2000, -2000) << QPointF(537.6, 388) << "-" << QPointF(512, 365);
    // Back at 1 the room is 384 x 250 again.
    QTest::newRow("x1, limited again")
        << two5 << QPoint(-2000, -2000) << QPointF(537.6, 388) << "x1" << QPointF(384, 250);
    // The drag itself moves the view to 500 / 2.5 = 200 and 200 / 2.5 = 80, well inside the range,
    // so the return to (0, 0) is the work of the command.
    QTest::newRow("Full from 0, 0")
        << two5 << QPoint(-500, -200) << QPointF(200, 80) << "Full" << QPointF(0, 0);
}

void TestPaneInspection::zoomCommandsKeepTheTopLeftPoint() {
    QFETCH(QStringList, before);
    QFETCH(QPoint, dragBy);
    QFETCH(QPointF, panned);
    QFETCH(QString, command);
    QFETCH(QPointF, origin);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.click(before);
    QVERIFY(inspection.redrawn());
    drag(w.YolDisplayEx2, {250, 220}, QPoint(250, 220) + dragBy);
    QCOMPARE(inspection.origins(), fourTimes(panned));
    // The pictures kept next must show the panned view, or the later comparison would mistake the
    // drag's own late repaint for one caused by the command.
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    std::array<QImage, 4> shown;
    for (int i = 0; i < 4; ++i)
        shown[i] = onScreen(w, w.panes()[i]);

    inspection.click({command});

    // The shared view takes the new origin at once, though the panes have not been drawn with it
    // yet.
    QCOMPARE(w.sharedView().origin(), origin);
    // Like the zoom, the view waits for the next drawing.
    settle();
    for (int i = 0; i < 4; ++i)
        QVERIFY2(onScreen(w, w.panes()[i]) == shown[i], qPrintable(QString::number(i + 1)));
    // Now the drawing hands the limited origin to the panes.
    QVERIFY(inspection.redrawn());
    QCOMPARE(inspection.origins(), fourTimes(origin));
    QCOMPARE(inspection.rig.boxes.count(), 0);
}

void TestPaneInspection::largerPanesKeepTheViewInRange() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    // Far beyond the range, so the view ends in the page's bottom right corner, where larger panes
    // would otherwise look past the page.
    drag(w.YolDisplayEx1, {250, 220}, {-2000, -2000});
    QCOMPARE(inspection.origins(), fourTimes({384, 250}));

    // Panes of 350 x 370 leave 290 x 110 of room: the page's last pixel stays in the corner.
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(QSize(1001, 777) - frame);
    QTRY_COMPARE_WITH_TIMEOUT(w.YolDisplayEx1->size(), QSize(350, 370), WaitMs);
    // Nothing asks for a drawing here: the resize alone has to bring the origin back into the
    // range.
    QTRY_COMPARE_WITH_TIMEOUT(inspection.origins(), fourTimes({290, 110}), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(showsRamp(w, channel, {349, 369}, {639, 479}));
}

void TestPaneInspection::wheelSteps_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QPoint>("dragBy");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<bool>("drawn");
    QStringList to10, to105;
    // Eighteen steps of 0.5 lead from 1 to 10; one more reaches 10.5, the largest zoom.
    for (int i = 0; i < 18; ++i)
        to10 << "+";
    to105 = to10 + QStringList{"+"};
    const QList<int> up{120}, down{-120};
    // A null distance means that the case does no drag before the wheel turns.
    const QPoint still;
    // The pointer is at (200, 160); the page point under it stays there where the range allows.
    QTest::newRow("up at 1") << QStringList() << still << up << 1.5 << true << true
                             << QPointF(200 - 200 / 1.5, 160 - 160 / 1.5) << true;
    // 240 is two notches in one event and makes two steps, from 1 to 2. Page point (200, 160)
    // stays under the pointer, so the origin is 200 - 200 / 2 = 100 and 160 - 160 / 2 = 80.
    QTest::newRow("two notches at once") << QStringList() << still << QList<int>{240} << 2.0 << true
                                         << true << QPointF(100, 80) << true;
    // Less than a notch makes no step, and nothing may be redrawn for it.
    QTest::newRow("half a notch does nothing") << QStringList() << still << QList<int>{60} << 1.0
                                               << true << true << QPointF(0, 0) << false;
    // The first half must be remembered, so that the second completes the notch and the zoom
    // reaches 1.5.
    QTest::newRow("two halves make a step")
        << QStringList() << still << QList<int>{60, 60} << 1.5 << true << true
        << QPointF(200 - 200 / 1.5, 160 - 160 / 1.5) << true;
    // Panned to (100, 50) at 2, the pointer holds page point (200, 130).
    QTest::newRow("down at 2, panned")
        << QStringList{"+", "+"} << QPoint(-200, -100) << down << 1.5 << true << true
        << QPointF(200 - 200 / 1.5, 130 - 160 / 1.5) << true;
    // Out to 0.5 the point cannot stay: the view is held at the top left.
    QTest::newRow("down at 1") << QStringList() << still << down << 0.5 << false << true
                               << QPointF(0, 0) << true;
    // 0.5 is the smallest zoom: the minus button is already disabled, and the turn neither changes
    // the view nor repaints.
    QTest::newRow("down at 0.5 does nothing")
        << QStringList{"-"} << still << down << 0.5 << false << true << QPointF(0, 0) << false;
    // At 10 the pointer is on page point (20, 16). Keeping it there at 10.5 puts the origin at
    // about (0.95, 0.76).
    QTest::newRow("up at 10 reaches 10.5") << to10 << still << up << 10.5 << true << false
                                           << QPointF(20 - 200 / 10.5, 16 - 160 / 10.5) << true;
    QTest::newRow("up at 10.5 does nothing")
        << to105 << still << up << 10.5 << true << false << QPointF(0, 0) << false;
    // Only one of the two steps is possible. The origin must be that of a single step to 10.5, as
    // in the case before last.
    QTest::newRow("two notches up from 10: the second does nothing")
        << to10 << still << QList<int>{240} << 10.5 << true << false
        << QPointF(20 - 200 / 10.5, 16 - 160 / 10.5) << true;
}

void TestPaneInspection::wheelSteps() {
    QFETCH(QStringList, clicks);
    QFETCH(QPoint, dragBy);
    QFETCH(QList<int>, angles);
    QFETCH(double, zoom);
    QFETCH(bool, minus);
    QFETCH(bool, plus);
    QFETCH(QPointF, origin);
    QFETCH(bool, drawn);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.click(clicks);
    QVERIFY(inspection.redrawn());
    if (!dragBy.isNull()) {
        drag(w.YolDisplayEx1, {250, 220}, QPoint(250, 220) + dragBy);
        QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    }
    // Late repaints of the zoom buttons or of the drag have to be over before the counter starts,
    // or they would be taken for the wheel's.
    settle();
    PaintCounter paints(w);
    const qsizetype mark = inspection.rig.log.mark();

    for (const int angle : angles)
        turnWheel(w.YolDisplayEx4, {200, 160}, angle);

    for (YolDisplayEx* pane : w.panes())
        QCOMPARE(pane->Zoom(), zoom);
    // The wheel keeps the buttons in step: minus is off at 0.5 and plus at 10.5.
    QCOMPARE(w.cmdDispMinus->isEnabled(), minus);
    QCOMPARE(w.cmdDispPlus->isEnabled(), plus);
    // QPointF compares with a small tolerance, so the rounding in terms such as 200 / 1.5 does no
    // harm.
    QCOMPARE(w.sharedView().origin(), origin);
    if (drawn) {
        QCOMPARE(inspection.origins(), fourTimes(origin));
        QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 4, WaitMs);
        QVERIFY(screenShowsCurrentSettings(w));
    } else {
        // A turn that changes nothing must not repaint at all, so queued repaints are let through
        // before the count is checked.
        settle();
        QCOMPARE(paints.count, 0);
    }
    QCOMPARE(inspection.rig.log.since(mark), QStringList());
    QCOMPARE(inspection.rig.boxes.count(), 0);
}

void TestPaneInspection::clickChoosesTheAScopeRow_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("row");
    QTest::newRow("1, pane 1") << QStringList() << 1 << QPoint(30, 10) << 10;
    // The centre of pane row 38 is 38.5 / 2.5 = 15.4, so row 15 is chosen, the same row the
    // readout names at that point.
    QTest::newRow("2.5, pane 2") << QStringList{"+", "+", "+"} << 2 << QPoint(101, 38) << 15;
    QTest::newRow("1, pane 3, last row") << QStringList() << 3 << QPoint(200, 229) << 229;
    QTest::newRow("Full, pane 4") << QStringList{"Full"} << 4 << QPoint(100, 50) << 126;
}

void TestPaneInspection::clickChoosesTheAScopeRow() {
    QFETCH(QStringList, clicks);
    QFETCH(int, channel);
    QFETCH(QPoint, at);
    QFETCH(int, row);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.checkAScope();
    inspection.click(clicks);
    QVERIFY(inspection.redrawn());
    // No row is chosen yet: neither checking the A-scope nor changing the zoom picks one.
    QCOMPARE(inspection.aScopeRows(), QList<int>({-1, -1, -1, -1}));
    const qsizetype mark = inspection.rig.log.mark();

    QTest::mouseClick(w.panes()[channel - 1], Qt::LeftButton, {}, at);

    QCOMPARE(w.sharedView().aScopeRow(), row);
    // One click in any of the tested panes chooses the row for all four, including the two of the
    // other board.
    QCOMPARE(inspection.aScopeRows(), QList<int>({row, row, row, row}));
    // The trace follows at once: at pane column 5 it shows that row's level of each channel.
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    for (int k = 1; k <= 4; ++k) {
        YolDisplayEx* pane = w.panes()[k - 1];
        // The page column drawn at pane column 5: 5 at zoom 1, 2 at 2.5 and 12 at 0.4.
        const int x = int(5 / pane->Zoom());
        const int v = expectedRampPixel(k, 1, x, row, RampState{});
        const int y = int(std::lround(yol::traceY(v, pane->height())));
        const QImage shot = onScreen(w, pane);
        // The neighbouring rows count as well, because the height is rounded to a whole row. The
        // lower one is kept inside the picture for a level on the bottom row.
        QVERIFY2(isGreen(shot.pixel(5, y)) || isGreen(shot.pixel(5, y - 1)) ||
                     isGreen(shot.pixel(5, std::min(y + 1, pane->height() - 1))),
                 qPrintable(QStringLiteral("channel %1: no trace at level %2").arg(k).arg(v)));
    }
    QCOMPARE(inspection.rig.log.since(mark), QStringList());
}

void TestPaneInspection::whatIsNoClick_data() {
    QTest::addColumn<bool>("aScope");
    QTest::addColumn<Qt::MouseButton>("button");
    // The first point is the press and the last the release; whatever lies between them is a move,
    // so a list of two has no moves.
    QTest::addColumn<QList<QPoint>>("path");  // press, moves, release
    QTest::addColumn<int>("row");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("a click") << true << Qt::LeftButton << QList<QPoint>{{40, 30}, {40, 30}} << 30
                             << QPointF(0, 0);
    // Up to 3 pixels from the press the pointer may tremble: a row is chosen, the one under the
    // press and the release alike, and the view stays where it is.
    QTest::newRow("3 pixels apart: still a click")
        << true << Qt::LeftButton << QList<QPoint>{{40, 30}, {42, 31}, {43, 30}} << 30
        << QPointF(0, 0);
    QTest::newRow("AScope unchecked")
        << false << Qt::LeftButton << QList<QPoint>{{40, 30}, {40, 30}} << -1 << QPointF(0, 0);
    // The pan counts from the press, including the first pixels that made it a drag: 40 - 30 = 10
    // and 30 - 25 = 5.
    QTest::newRow("a drag pans instead")
        << true << Qt::LeftButton << QList<QPoint>{{40, 30}, {36, 30}, {30, 25}, {30, 25}} << -1
        << QPointF(10, 5);
    // Once it was a drag it stays one. The view returns to (0, 0), but the release on the very
    // point of the press chooses no row.
    QTest::newRow("a drag back to the press")
        << true << Qt::LeftButton << QList<QPoint>{{40, 30}, {20, 30}, {40, 30}, {40, 30}} << -1
        << QPointF(0, 0);
    // No move was seen, so nothing is panned, yet the release is too far away for a click.
    QTest::newRow("released 4 pixels away")
        << true << Qt::LeftButton << QList<QPoint>{{40, 30}, {44, 30}} << -1 << QPointF(0, 0);
    QTest::newRow("the right button")
        << true << Qt::RightButton << QList<QPoint>{{40, 30}, {40, 30}} << -1 << QPointF(0, 0);
}

void TestPaneInspection::whatIsNoClick() {
    QFETCH(bool, aScope);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, row);
    QFETCH(QPointF, origin);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    if (aScope)
        inspection.checkAScope();
    YolDisplayEx* pane = w.YolDisplayEx2;
    QTest::mousePress(pane, button, {}, path.first());
    // Leaves out the first and the last point, which the press and the release use.
    for (int i = 1; i + 1 < path.size(); ++i)
        QTest::mouseMove(pane, path[i]);
    QTest::mouseRelease(pane, button, {}, path.last());
    QCOMPARE(inspection.aScopeRows(), QList<int>({row, row, row, row}));
    QCOMPARE(inspection.origins(), fourTimes(origin));
}

void TestPaneInspection::setUpStartsTheViewAgain_data() {
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<int>("row");
    // Row 60 is the view's top row 50 plus pane row 10, where the test clicks.
    QTest::newRow("the same size: all kept") << Vga << QPointF(80, 50) << 60;
    // The chosen row still exists on a page of the same height, so it is kept although the origin
    // starts again.
    QTest::newRow("another width: from 0, 0") << QSize(600, 480) << QPointF(0, 0) << 60;
    // Another height gives up both the origin and the row, even though row 60 would exist among
    // 400.
    QTest::newRow("another height: the middle row") << QSize(640, 400) << QPointF(0, 0) << -1;
}

void TestPaneInspection::setUpStartsTheViewAgain() {
    QFETCH(QSize, page);
    QFETCH(QPointF, origin);
    QFETCH(int, row);
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.checkAScope();
    drag(w.YolDisplayEx1, {200, 150}, {120, 100});
    // A click picks from what the pane shows.
    QTRY_VERIFY_WITH_TIMEOUT(screenShowsCurrentSettings(w), WaitMs);
    QTest::mouseClick(w.YolDisplayEx1, Qt::LeftButton, {}, {5, 10});
    QCOMPARE(inspection.aScopeRows(), QList<int>({60, 60, 60, 60}));

    // The answer the file dialog will give when the button below opens it, so it has to be set
    // before the click.
    inspection.rig.settingsDialog.choice =
        inspection.rig.writeSettings("another.ini", rampFile(page));
    QTest::mouseClick(w.cmdResetVideoConfFile, Qt::LeftButton);

    // Makes sure that the second set-up succeeded; otherwise the old view could pass for one that
    // was kept.
    QVERIFY(w.blnVideoOpen);
    QCOMPARE(w.YolDisplayEx1->shownImage().size(), page);
    QCOMPARE(inspection.origins(), fourTimes(origin));
    QCOMPARE(inspection.aScopeRows(), QList<int>({row, row, row, row}));
    QCOMPARE(inspection.rig.boxes.count(), 0);
}

void TestPaneInspection::levelLineOfEachBoard_data() {
    QTest::addColumn<QByteArray>("levels");
    QTest::addColumn<int>("row0");
    QTest::addColumn<int>("row1");
    // 230 rows: level 0 on the bottom one (229), 255 on the top one, 128 at 229 - 128 * 229 / 255.
    QTest::newRow("0 and 255") << QByteArray("BinarizeLevel=0\n[Board1]\nBinarizeLevel=255\n")
                               << 229 << 0;
    // Without any level in the file both boards have 128: 229 - 128 * 229 / 255 is 114.05, drawn
    // on row 114.
    QTest::newRow("128 on both") << QByteArray() << 114 << 114;
    // The reverse order shows that each board's level reaches its own pair of panes.
    QTest::newRow("255 and 128") << QByteArray("BinarizeLevel=255\n[Board1]\nBinarizeLevel=128\n")
                                 << 0 << 114;
}

void TestPaneInspection::levelLineOfEachBoard() {
    QFETCH(QByteArray, levels);
    QFETCH(int, row0);
    QFETCH(int, row1);
    Inspection inspection(Vga, levels);
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    // None without the A-scope.
    for (YolDisplayEx* pane : w.panes())
        QCOMPARE(levelLineRows(onScreen(w, pane)), QList<int>());
    inspection.checkAScope();
    QVERIFY(inspection.redrawn());
    // Panes 1 and 2 belong to board 0, panes 3 and 4 to board 1.
    const QList<int> rows{row0, row0, row1, row1};
    // Exactly one row may hold the colour, so a thicker line or a second one fails as well.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(levelLineRows(onScreen(w, w.panes()[i])), QList<int>{rows[i]});
}

void TestPaneInspection::sliderMovesTheLevelLine() {
    Inspection inspection;
    QVERIFY(inspection.ready());
    frmMain& w = inspection.w;
    inspection.checkAScope();
    QVERIFY(inspection.redrawn());
    const qsizetype mark = inspection.rig.log.mark();

    // No drawing is asked for after this; the line has to move through the slider alone.
    dragSlider(w.sldBinLevel, 200);

    // At once on board 0's panes, at 229 - 200 * 229 / 255; board 1 keeps its level.
    QTRY_COMPARE_WITH_TIMEOUT(levelLineRows(onScreen(w, w.YolDisplayEx1)), QList<int>{49}, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(levelLineRows(onScreen(w, w.YolDisplayEx2)), QList<int>{49}, WaitMs);
    QCOMPARE(levelLineRows(onScreen(w, w.YolDisplayEx3)), QList<int>{114});
    QCOMPARE(levelLineRows(onScreen(w, w.YolDisplayEx4)), QList<int>{114});
    // The drag leads to a single call, with the final level, and to none for board 1.
    QCOMPARE(inspection.rig.log.since(mark), QStringList{"b0.SetBinarizeLevel(200)"});
}

QTEST_MAIN(TestPaneInspection)
#include "tst_paneinspection.moc"
