// Timing, triggers, sync pulses, time-outs and aborts of the simulated rig, in virtual time.
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ErrorCode.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolPerformanceCounter.h"
#include "YolVideo.h"

namespace err = yol::err;

namespace {

// Checks when captures of the two simulated boards start, end, time out and stop, without real
// waiting. A test builds a TimedRig, whose boards share one BoardLink on one ManualClock, and
// starts captures in a chosen order. Time moves when the test advances the clock or when a
// blocking Grab or GrabWait runs, so the virtual time that has passed can be compared with an
// exact figure. The _data slots supply the rows that the test slots of the same name fetch.
constexpr double Frame30 = 1000.0 / 30;

// Both boards of one rig on a virtual clock, opened with `[Rig]` + `settings`, small pages.
struct TimedRig {
    TimedRig(const QTemporaryDir& dir, const QByteArray& settings) {
        // The extra settings come last, so plain keys fall under [Rig], while a row may still open
        // a section of its own, as "Sync=1\n[Board1]\nExposure=200000" does.
        const QString path =
            writeTextFile(dir, "rig.ini", "[Rig]\nPattern=Ramp\nWidth=32\nHeight=16\n" + settings);
        for (int b = 0; b < 2; ++b) {
            // Both boards take the same link, and with it the same clock: time that one board's
            // Grab uses up has also passed for the other.
            boards[b] = std::make_unique<YolVideo>(b, link);
            boards[b]->VideoConfFile(path);
            boards[b]->Open();
            images[b].PageCount(2);
            boards[b]->SetupImage(images[b]);
        }
    }
    // Four-channel capture: board 0 leads on `trigger0` and sends `sync0`, board 1 follows.
    void setUpFourChannels(int trigger0, int sync0 = 2) {
        // In these tests trigger mode 1 is the internal trigger and 2 waits for a pulse; sync mode
        // 2 sends the sync pulse and 0 keeps board 0 silent.
        board0().SetChannelMode(2);
        board0().SetSyncMode(sync0);
        board0().SetTriggerMode(trigger0);
        board1().SetChannelMode(2);
        board1().SetSyncMode(1);
        board1().SetTriggerMode(2);
    }
    YolVideo& board0() { return *boards[0]; }
    YolVideo& board1() { return *boards[1]; }
    // Milliseconds since the link was made, which is when the external pulses start.
    double now() const { return clock.nowMs() - link->epochMs(); }

    // The clock must stay declared before the link, whose initializer uses it. Members are
    // destroyed in reverse order, so the boards also go before the link and the clock.
    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
};

}  // namespace

class TestBoardTiming : public QObject {
    Q_OBJECT
private slots:
    void internalTriggerTakesFrameTime_data();
    void internalTriggerTakesFrameTime();
    void boardOneTriggerInput_data();
    void boardOneTriggerInput();
    void externalPulsesTriggerBoardZero_data();
    void externalPulsesTriggerBoardZero();
    void busyWhileInProgressAndAfter();
    void abortEndsCaptureAtOnce_data();
    void abortEndsCaptureAtOnce();
    void abortWithoutCaptureDoesNotFail();

private:
    // Shared by the slots: each TimedRig writes its rig.ini here, so two rigs alive in one test
    // would use the same path.
    QTemporaryDir m_dir;
};

void TestBoardTiming::internalTriggerTakesFrameTime_data() {
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("exposure");
    // The longer of frame time and exposure, which is given in microseconds: 30 fps with 50000
    // gives max(33.3, 50) = 50 ms. Frame rate 0 overrides even a 250 ms exposure and gives 0.
    QTest::addColumn<double>("ms");
    QTest::newRow("30 fps, short exposure") << 30 << 5000 << Frame30;
    QTest::newRow("30 fps, exposure longer than a frame") << 30 << 50000 << 50.0;
    QTest::newRow("1000 fps, exposure equal to a frame") << 1000 << 1000 << 1.0;
    QTest::newRow("1000 fps, longer exposure") << 1000 << 5000 << 5.0;
    QTest::newRow("1 fps, shortest exposure") << 1 << 1 << 1000.0;
    QTest::newRow("frame rate 0 completes at once") << 0 << 250000 << 0.0;
}

void TestBoardTiming::internalTriggerTakesFrameTime() {
    QFETCH(int, frameRate);
    QFETCH(int, exposure);
    QFETCH(double, ms);
    TimedRig rig(m_dir, "FrameRate=" + QByteArray::number(frameRate));
    YolVideo& board = rig.board0();
    board.SetExposure(exposure);
    YolPerformanceCounter watch(rig.clock);
    watch.Start();
    // The blocking form moves the virtual clock itself, so the watch reads the whole duration of
    // the capture.
    board.Grab(rig.images[0]);
    QCOMPARE(watch.GetTime(), ms);

    board.GrabStart(rig.images[0]);
    // A capture of 0 ms has no moment at which it could be seen busy, so it goes straight to the
    // last check.
    if (ms > 0) {
        // Stops one microsecond short of the end, then steps to one microsecond past it, so
        // rounding in the clock cannot decide the result.
        rig.clock.advance(ms - 0.001);
        QCOMPARE(board.GrabBusy(), 1);
        rig.clock.advance(0.002);
    }
    QCOMPARE(board.GrabBusy(), 0);
}

void TestBoardTiming::boardOneTriggerInput_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("sync0");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("endMs");
    // Board 1 starts at 10 ms, board 0 at 15 ms on its internal trigger at 30 fps.
    const double withBoard0 = 15 + Frame30;
    QTest::newRow("sync cable, board 0 sends") << QByteArray("Sync=1") << 2 << 0 << withBoard0;
    QTest::newRow("sync cable, board 1's own exposure does not count")
        << QByteArray("Sync=1\n[Board1]\nExposure=200000") << 2 << 0 << withBoard0;
    // Without a GrabTimeout setting the limit is 10000 ms, counted from board 1's own start: 10 +
    // 10000 = 10010.
    QTest::newRow("sync cable, board 0 silent")
        << QByteArray("Sync=1") << 0 << int(err::GrabTimeout) << 10010.0;
    // If these pulses did reach board 1, the one at 40 ms would end its capture at 73.3 ms
    // instead.
    QTest::newRow("sync cable carries no external pulses")
        << QByteArray("Sync=1\nExternalTrigger=25") << 0 << int(err::GrabTimeout) << 10010.0;
    QTest::newRow("no cable, no pulses")
        << QByteArray("Sync=0") << 2 << int(err::GrabTimeout) << 10010.0;
    QTest::newRow("no cable, own time-out")
        << QByteArray("Sync=0\nGrabTimeout=250") << 2 << int(err::GrabTimeout) << 260.0;
    // 25 pulses a second come every 40 ms from the link's epoch, so the first one after the start
    // at 10 ms is at 40 ms, and the frame time is added to that.
    QTest::newRow("no cable, next external pulse")
        << QByteArray("Sync=0\nExternalTrigger=25") << 2 << 0 << 40 + Frame30;
    // One pulse a second puts the next one at 1000 ms, but the wait is over at 10 + 500 = 510 ms.
    QTest::newRow("no cable, next pulse after the time-out")
        << QByteArray("Sync=0\nExternalTrigger=1\nGrabTimeout=500") << 2 << int(err::GrabTimeout)
        << 510.0;
}

void TestBoardTiming::boardOneTriggerInput() {
    QFETCH(QByteArray, settings);
    QFETCH(int, sync0);
    QFETCH(int, code);
    QFETCH(double, endMs);
    TimedRig rig(m_dir, "FrameRate=30\n" + settings);
    rig.setUpFourChannels(1, sync0);
    rig.clock.advance(10);
    // Board 1 has to be waiting before board 0 starts, or it would miss the sync pulse.
    rig.board1().GrabStart(rig.images[1]);
    rig.clock.advance(5);
    rig.board0().Grab(rig.images[0]);
    QCOMPARE(rig.now(), 15 + Frame30);
    // A board that follows the sync pulse has finished together with board 0.
    QCOMPARE(rig.board1().GrabBusy(), endMs > rig.now() + 1e-6 ? 1 : 0);
    QCOMPARE(codeOf([&] { rig.board1().GrabWait(); }), code);
    QCOMPARE(rig.board1().GetLastError(), code);
    // Waiting begins at 48.3 ms here, yet the time-out still ends at 10010 or 260 ms, because it
    // runs from GrabStart and not from GrabWait.
    QCOMPARE(rig.now(), endMs);
}

void TestBoardTiming::externalPulsesTriggerBoardZero_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<double>>("ends");
    // The first capture starts at 10 ms, each next one where the previous one ended.
    QTest::newRow("25 pulses a second") << QByteArray("ExternalTrigger=25") << 0
                                        << QList<double>{40 + Frame30, 80 + Frame30, 120 + Frame30};
    // A pulse at the very start counts: the first capture begins at 10 ms and ends at 43.3, and
    // the next takes the pulse at 44.
    QTest::newRow("pulses faster than frames")
        << QByteArray("ExternalTrigger=1000") << 0 << QList<double>{10 + Frame30, 44 + Frame30};
    QTest::newRow("no pulses") << QByteArray("ExternalTrigger=0") << int(err::GrabTimeout)
                               << QList<double>{10010};
}

void TestBoardTiming::externalPulsesTriggerBoardZero() {
    QFETCH(QByteArray, settings);
    QFETCH(int, code);
    QFETCH(QList<double>, ends);
    TimedRig rig(m_dir, "FrameRate=30\n" + settings);
    rig.setUpFourChannels(2);
    rig.clock.advance(10);
    for (double end : ends) {
        rig.board1().GrabStart(rig.images[1]);
        QCOMPARE(codeOf([&] { rig.board0().Grab(rig.images[0]); }), code);
        QCOMPARE(rig.now(), end);
        // Board 0's sync pulse goes out when its pulse-triggered capture starts.
        QCOMPARE(codeOf([&] { rig.board1().GrabWait(); }), code);
        QCOMPARE(rig.now(), end);
    }
}

void TestBoardTiming::busyWhileInProgressAndAfter() {
    TimedRig rig(m_dir, "FrameRate=10\nGrabTimeout=300");
    YolVideo& board = rig.board0();
    YolImage& image = rig.images[0];
    board.GrabStart(image);
    // Read after GrabStart, so that the later comparisons cover just the polling and the wait that
    // follows it.
    const int sleeps = rig.clock.sleeps();
    QCOMPARE(board.GrabBusy(), 1);
    QCOMPARE(board.GrabBusy(), 1);
    rig.clock.advance(99.9);
    QCOMPARE(board.GrabBusy(), 1);
    rig.clock.advance(0.2);
    QCOMPARE(board.GrabBusy(), 0);
    QCOMPARE(board.GrabBusy(), 0);
    QCOMPARE(rig.clock.sleeps(), sleeps);  // polling never waits
    // A capture that polling saw end may be waited for at once, or followed by the next one.
    board.GrabWait();
    QCOMPARE(rig.clock.sleeps(), sleeps);
    QCOMPARE(image.page(0).constScanLine(0)[0], 1);  // Ramp at capture 1
    board.GrabStart(image);
    rig.clock.advance(100);
    QCOMPARE(board.GrabBusy(), 0);
    // GrabStart is accepted without a GrabWait in between, because GrabBusy has already reported
    // the end of the previous capture.
    board.GrabStart(image);
    QCOMPARE(board.GetLastError(), 0);

    // A capture whose trigger never comes is busy until its time-out, and fails after it.
    board.GrabWait();
    // No external pulses are configured, so on trigger mode 2 the capture can end only by its 300
    // ms time-out.
    board.SetTriggerMode(2);
    board.GrabStart(image);
    rig.clock.advance(299.9);
    QCOMPARE(board.GrabBusy(), 1);
    rig.clock.advance(0.2);
    QCOMPARE(board.GrabBusy(), 0);
    // GrabBusy returns 0 for a failed capture as well; the failure itself comes out of GrabWait.
    QCOMPARE(codeOf([&] { board.GrabWait(); }), err::GrabTimeout);
    QCOMPARE(board.GetLastError(), err::GrabTimeout);
}

void TestBoardTiming::abortEndsCaptureAtOnce_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("trigger");
    QTest::newRow("board 0 exposing") << 0 << 1;
    QTest::newRow("board 0 waiting for a pulse") << 0 << 2;
    QTest::newRow("board 1 waiting for sync") << 1 << 2;
}

void TestBoardTiming::abortEndsCaptureAtOnce() {
    QFETCH(int, board);
    QFETCH(int, trigger);
    TimedRig rig(m_dir, "FrameRate=1");
    YolVideo& video = *rig.boards[board];
    video.SetTriggerMode(trigger);
    video.GrabStart(rig.images[board]);
    // At 1 fps a frame lasts 1000 ms, so after 5 ms even the internally triggered capture is far
    // from its end.
    rig.clock.advance(5);
    QCOMPARE(video.GrabBusy(), 1);
    const double abortedAt = rig.now();
    video.GrabAbort();
    QCOMPARE(video.GetLastError(), 0);
    QCOMPARE(video.GrabBusy(), 0);
    // An aborted capture counts as ended without error: the wait returns at once and leaves the
    // clock where it was.
    QCOMPARE(codeOf([&] { video.GrabWait(); }), 0);
    QCOMPARE(video.GetLastError(), 0);
    QCOMPARE(rig.now(), abortedAt);
    // The board is idle again: a new capture may start.
    video.SetTriggerMode(1);
    video.Grab(rig.images[board]);
    // The new capture takes its full 1000 ms; the 5 ms spent before the abort are not credited to
    // it.
    QCOMPARE(rig.now(), abortedAt + 1000);
}

void TestBoardTiming::abortWithoutCaptureDoesNotFail() {
    // Captures complete at once at frame rate 0, so the clock need not be advanced here.
    TimedRig rig(m_dir, "FrameRate=0");
    YolVideo& board = rig.board0();
    QCOMPARE(codeOf([&] { board.GrabAbort(); }), 0);  // right after Open
    board.Grab(rig.images[0]);
    QCOMPARE(codeOf([&] { board.GrabAbort(); }), 0);  // after a completed capture
    QCOMPARE(codeOf([&] { board.GrabAbort(); }), 0);  // twice
    QCOMPARE(board.GetLastError(), 0);
    QCOMPARE(board.GrabBusy(), 0);
    QCOMPARE(codeOf([&] { board.GrabWait(); }), 0);
    board.Grab(rig.images[0]);
    QCOMPARE(board.GetLastError(), 0);
}

QTEST_MAIN(TestBoardTiming)
#include "tst_boardtiming.moc"
