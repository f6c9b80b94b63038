// While a capture or set-up waits on the window's thread, the window answers the window system all
// through the wait, draws exposed panes from the frames shown last, runs no free-run tick, and a
// close ends the capture at once, without a message, and then closes the window.
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "MainWindowRig.h"
#include "PaneScreen.h"
#include "WindowWaits.h"

namespace {

constexpr int WaitMs = 5000;

// How the window is made to wait: a Grab or a free-run tick whose board 1 waits for a trigger that
// never comes (board 0 sends no sync), the first capture's time-out loop, or set-up's fixed waits.
enum class Waiting { Grab, FreerunTick, FirstCapture, SetUpWait };

// The rig loaded (for the set-up cases: loading) so that the window waits as `how` says.
void startWaiting(MainWindowRig& rig, Waiting how) {
    switch (how) {
        case Waiting::Grab:
        case Waiting::FreerunTick:
            rig.load(rig.rampSettings("GrabTimeout=60000\n"));
            QVERIFY(rig.w().blnVideoOpen);
            rig.board(0).SetSyncMode(0);
            if (how == Waiting::Grab)
                QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
            else
                rig.w().cmdFreerun->click();
            return;
        case Waiting::FirstCapture:
            rig.load(rig.rampSettings("Sync=0\nGrabTimeout=60000\n"));
            return;
        case Waiting::SetUpWait:
            rig.load(rig.rampSettings());
            return;
    }
}

}  // namespace

Q_DECLARE_METATYPE(Waiting)

class TestWaitAnswers : public QObject {
    Q_OBJECT
private slots:
    void answeredAllThroughTheWait_data();
    void answeredAllThroughTheWait();
    void closeDuringAWait_data();
    void closeDuringAWait();
    void exposedPanesShowTheLastFrames();
    void noFreerunTickInsideAWait();
    void inputWaitsForTheEventLoop();
    void inputBeforeACloseGoesWithTheWindow();
};

void TestWaitAnswers::answeredAllThroughTheWait_data() {
    QTest::addColumn<Waiting>("how");
    QTest::addColumn<double>("lastsMs");  // at least
    QTest::newRow("Grab waiting for its trigger") << Waiting::Grab << 59000.0;
    QTest::newRow("first capture's time-out loop") << Waiting::FirstCapture << 5000.0;
    QTest::newRow("set-up's fixed waits") << Waiting::SetUpWait << 700.0;
}

// From the wait's first moment to its last, the window system never goes longer unanswered than
// AnswerEveryMs (a ping is answered within that, an exposure drawn).
void TestWaitAnswers::answeredAllThroughTheWait() {
    QFETCH(Waiting, how);
    QFETCH(double, lastsMs);
    MainWindowRig rig;
    if (how == Waiting::Grab) {
        rig.load(rig.rampSettings("GrabTimeout=60000\n"));
        rig.board(0).SetSyncMode(0);
    }
    rig.windowSystem.times.clear();
    const double start = rig.clock.nowMs();
    if (how == Waiting::Grab)
        QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    else
        startWaiting(rig, how);
    const double end = rig.clock.nowMs();

    QVERIFY(end - start >= lastsMs);
    const std::vector<double>& t = rig.windowSystem.times;
    QVERIFY(!t.empty());
    double longest = t.front() - start;
    for (size_t i = 1; i < t.size(); ++i)
        longest = std::max(longest, t[i] - t[i - 1]);
    QVERIFY2(longest <= yol::AnswerEveryMs, qPrintable(QString::number(longest)));
    QVERIFY(end - t.back() <= yol::AnswerEveryMs);
}

void TestWaitAnswers::closeDuringAWait_data() {
    QTest::addColumn<Waiting>("how");
    QTest::addColumn<double>("closeAfterMs");  // from the start of the case
    QTest::addColumn<bool>("capturing");
    QTest::addColumn<bool>("boardsOpen");
    QTest::newRow("Grab waiting for its trigger") << Waiting::Grab << 2000.0 << true << true;
    QTest::newRow("free-run tick waiting") << Waiting::FreerunTick << 2000.0 << true << true;
    QTest::newRow("first capture's time-out loop")
        << Waiting::FirstCapture << 2000.0 << true << false;
    QTest::newRow("set-up's wait of 200 ms") << Waiting::SetUpWait << 0.0 << false << false;
}

// A close request while the window waits: the capture stops on both boards at once, no message
// follows, and the window then closes as any close does (both boards closed when they were open).
void TestWaitAnswers::closeDuringAWait() {
    QFETCH(Waiting, how);
    QFETCH(double, closeAfterMs);
    QFETCH(bool, capturing);
    QFETCH(bool, boardsOpen);
    MainWindowRig rig;
    frmMain& w = rig.w();
    const double closeAt = rig.clock.nowMs() + closeAfterMs;
    std::optional<double> closedAt;
    qsizetype mark = 0;
    qsizetype boxes = 0;
    rig.windowSystem.onAnswer = [&] {
        // Set-up's first wait starts before its first answer: a close that comes at once lands in
        // it. Later cases close in the capture's wait, after the boards have been set up.
        const bool inCapture = !capturing || rig.log.count("b1.GrabStart(YolImage2)") > 0;
        if (closedAt || rig.clock.nowMs() < closeAt || !inCapture)
            return;
        closedAt = rig.clock.nowMs();
        mark = rig.log.mark();
        boxes = rig.boxes.count();
        QVERIFY(!w.close());  // the wait comes first
    };
    if (how == Waiting::Grab || how == Waiting::FreerunTick) {
        // The close is meant for the capture's wait, not the set-up's.
        const auto onAnswer = rig.windowSystem.onAnswer;
        rig.windowSystem.onAnswer = {};
        rig.load(rig.rampSettings("GrabTimeout=60000\n"));
        QVERIFY(w.blnVideoOpen);
        rig.board(0).SetSyncMode(0);
        rig.windowSystem.onAnswer = onAnswer;
        if (how == Waiting::Grab)
            QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
        else
            w.cmdFreerun->click();
    } else {
        startWaiting(rig, how);
    }
    QTRY_VERIFY_WITH_TIMEOUT(closedAt.has_value(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), WaitMs);

    QVERIFY2(rig.clock.nowMs() - *closedAt <= 500, qPrintable(QString::number(rig.clock.nowMs())));
    QCOMPARE(rig.boxes.count(), boxes);
    const QStringList after = rig.log.only({"GrabAbort", "Close", "GrabStart", "Open"}, mark);
    QStringList expected;
    if (capturing)
        expected << "b0.GrabAbort()"
                 << "b1.GrabAbort()";
    if (boardsOpen)
        expected << "b0.Close()"
                 << "b1.Close()";
    QCOMPARE(after, expected);
    QVERIFY(!w.Timer1.isActive());
}

// An exposure during a Grab's wait: the panes are drawn again, from the frames they showed before
// the Grab, while board 0 already holds the next one.
void TestWaitAnswers::exposedPanesShowTheLastFrames() {
    MainWindowRig rig;
    frmMain& w = rig.w();
    rig.load(rig.rampSettings("GrabTimeout=2000\n"));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        onScreen(w, w.YolDisplayEx1) ==
            w.YolDisplayEx1->grab().toImage().convertToFormat(QImage::Format_RGB32),
        WaitMs);
    std::vector<QImage> before;
    for (YolDisplayEx* pane : w.panes())
        before.push_back(onScreen(w, pane));
    rig.board(0).SetSyncMode(0);

    PaintCounter paints(w);
    bool exposed = false;
    std::vector<QImage> during;
    rig.windowSystem.onAnswer = [&] {
        if (!exposed) {
            // The whole window uncovered: every part of it is to be drawn again.
            exposed = true;
            w.update();
            for (YolDisplayEx* pane : w.panes())
                pane->update();
        }
        yol::qtWindowSystem().answer();
        if (during.empty() && paints.count >= 4)
            for (YolDisplayEx* pane : w.panes())
                during.push_back(onScreen(w, pane));
    };
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);

    QVERIFY(exposed);
    QCOMPARE(during.size(), size_t(4));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(during[i] == before[i], qPrintable(QStringLiteral("pane %1").arg(i + 1)));
}

// A free-run tick that falls due while a Grab waits for its trigger: timers wait for the event
// loop, so the tick starts no capture inside the Grab's, and runs once the Grab has returned.
void TestWaitAnswers::noFreerunTickInsideAWait() {
    MainWindowRig rig;
    frmMain& w = rig.w();
    rig.load(rig.rampSettings("GrabTimeout=400\n"));
    QVERIFY(w.blnVideoOpen);
    rig.board(0).SetSyncMode(0);
    QSignalSpy ticks(&w.Timer1, &TickTimer::timeout);
    const qsizetype mark = rig.log.mark();
    int answers = 0;
    qsizetype startsInTheWait = 0;
    rig.windowSystem.onAnswer = [&] {
        // Real time passes too, so that the tick falls due.
        QTest::qSleep(2);
        yol::qtWindowSystem().answer();
        ++answers;
        startsInTheWait = rig.log.only({"GrabStart", "Grab"}, mark).size();
    };
    w.Timer1.setInterval(1);
    w.Timer1.start();
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);

    QVERIFY(answers > 0);
    QCOMPARE(ticks.count(), 0);
    QCOMPARE(startsInTheWait, 2);  // the Grab's own: board 1 starts, board 0 grabs
    rig.windowSystem.onAnswer = {};
    QVERIFY(ticks.wait(WaitMs));
    w.Timer1.stop();
}

// A click, a key and a wheel turn during a Grab's wait reach no control while it lasts; they
// arrive, in order, once the Grab has returned to the event loop.
void TestWaitAnswers::inputWaitsForTheEventLoop() {
    MainWindowRig rig;
    frmMain& w = rig.w();
    rig.load(rig.rampSettings("GrabTimeout=2000\n"));
    QVERIFY(w.blnVideoOpen);
    rig.board(0).SetSyncMode(0);
    w.sldOffset->setFocus();
    struct Seen {
        short freerun;
        int offset;
        double zoom;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&] {
        return Seen{w.intFreerunState, w.sldOffset->value(), w.YolDisplayEx1->Zoom()};
    };
    const Seen before = seen();
    bool given = false;
    int answersSeeingNone = 0;
    int answersAfter = 0;
    rig.windowSystem.onAnswer = [&] {
        if (!given) {
            given = true;
            QTest::mouseClick(w.cmdFreerun, Qt::LeftButton);
            QTest::keyClick(w.sldOffset, Qt::Key_Right);
            const QPoint at(10, 10);
            QWheelEvent up(at, w.YolDisplayEx1->mapToGlobal(at), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w.YolDisplayEx1, &up);
        }
        yol::qtWindowSystem().answer();
        ++answersAfter;
        answersSeeingNone += seen() == before ? 1 : 0;
    };
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    rig.windowSystem.onAnswer = {};

    QVERIFY(answersAfter > 10);
    QCOMPARE(answersSeeingNone, answersAfter);
    QCOMPARE(rig.boxes.texts(), QStringList{QStringLiteral("取込エラー発生 (2003)")});
    QTRY_COMPARE_WITH_TIMEOUT(w.intFreerunState, short(1), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(w.sldOffset->value(), 1, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(w.YolDisplayEx1->Zoom() > 1, WaitMs);
    w.cmdFreerun->click();
}

// A click during a Grab's wait, then a close: the window goes, and the click with it.
void TestWaitAnswers::inputBeforeACloseGoesWithTheWindow() {
    MainWindowRig rig;
    frmMain& w = rig.w();
    rig.load(rig.rampSettings("GrabTimeout=60000\n"));
    QVERIFY(w.blnVideoOpen);
    rig.board(0).SetSyncMode(0);
    int answers = 0;
    rig.windowSystem.onAnswer = [&] {
        if (++answers == 2)
            QTest::mouseClick(w.cmdFreerun, Qt::LeftButton);
        if (answers == 4)
            w.close();
    };
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), WaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(w.intFreerunState, short(0));
    QVERIFY(!w.Timer1.isActive());
    QCOMPARE(rig.boxes.count(), 0);
}

QTEST_MAIN(TestWaitAnswers)
#include "tst_waitanswers.moc"
