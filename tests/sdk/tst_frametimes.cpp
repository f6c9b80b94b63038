// The simulated rig's frame data: ids counted from Open, starts at the trigger and the sync pulse
// (SyncDelay later), the same Jitter sequence on every run, SkipEvery's skipped frames, and the
// ranges of the new keys.
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BoardSettings.h"
#include "ErrorCodes.h"
#include "FrameInfo.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace {

// Both boards set up for four-channel capture on a virtual clock, as the window sets them up.
struct FourChannelRig {
    // The caller's settings are appended to the [Rig] section after the fixed keys, so each must
    // be a whole Key=value line with its own line end.
    FourChannelRig(const QTemporaryDir& dir, const QByteArray& settings) {
        const QString path = writeTextFile(
            dir, "rig.ini", "[Rig]\nPattern=Ramp\nWidth=32\nHeight=16\nFrameRate=50\n" + settings);
        for (int b = 0; b < 2; ++b) {
            boards[b] = std::make_unique<YolVideo>(b, link);
            boards[b]->VideoConfFile(path);
            boards[b]->Open();
            boards[b]->SetChannelMode(2);
            // Board 0 triggers itself and gives the sync pulse; board 1 starts on that pulse.
            // Swapping either pair of modes would break the order that grab() relies on.
            boards[b]->SetSyncMode(b == 0 ? 2 : 1);
            boards[b]->SetTriggerMode(b == 0 ? 1 : 2);
            images[b].PageCount(2);
            boards[b]->SetupImage(images[b]);
        }
    }
    // One set as the window takes it; the four frames, channels 1..4.
    std::array<yol::FrameInfo, 4> grab() {
        // Board 1 must already be waiting when board 0's capture gives the pulse, so it is started
        // first and awaited last.
        boards[1]->GrabStart(images[1]);
        boards[0]->Grab(images[0]);
        boards[1]->GrabWait();
        return {images[0].frameInfo(0), images[0].frameInfo(1), images[1].frameInfo(0),
                images[1].frameInfo(1)};
    }

    // Declared before link, whose initializer uses it, and so also destroyed after the link and
    // the boards.
    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
};

// The spread between the earliest and the latest start, so never negative and independent of
// channel order: starts of 0, 0, 250'000 and 250'000 give 250'000.
int64_t skewOf(const std::array<yol::FrameInfo, 4>& f) {
    int64_t lo = f[0].startNs, hi = f[0].startNs;
    for (const yol::FrameInfo& i : f) {
        lo = std::min(lo, i.startNs);
        hi = std::max(hi, i.startNs);
    }
    return hi - lo;
}

}  // namespace

class TestFrameTimes : public QObject {
    Q_OBJECT
private slots:
    void idsAndStartsFollowTheTrigger();
    void syncDelayMovesBoardOne();
    void jitterStaysInItsRangeAndRepeats();
    void skipEveryCountsAndDelays();
    void skipEveryOneNeverCompletes();
    void keyRanges_data();
    void keyRanges();
    void beganAfterTheCapture_data();
    void beganAfterTheCapture();
};

// Ids count every frame from 1 after Open; a set's frames start when board 0's capture starts, on
// the host's clock (the test clock's own here), 20 ms apart at 50 frames a second.
void TestFrameTimes::idsAndStartsFollowTheTrigger() {
    QTemporaryDir dir;
    FourChannelRig rig(dir, {});
    // Read before the capture, because the capture itself moves the virtual clock on by a frame
    // time; afterwards the start could no longer be compared exactly.
    const double startMs = rig.clock.nowMs();
    const auto first = rig.grab();
    const auto second = rig.grab();
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(first[k].frameId, uint64_t(1));
        QCOMPARE(second[k].frameId, uint64_t(2));
        QCOMPARE(first[k].startNs, int64_t(startMs * 1e6));
        QCOMPARE(second[k].startNs - first[k].startNs, int64_t(20'000'000));
        QCOMPARE(first[k].skipped, 0);
    }
    // Only board 0 is opened again. After two captures its next id would have been 3; an id of 1
    // shows that Open restarts the count.
    rig.boards[0]->Open();
    rig.boards[0]->SetupImage(rig.images[0]);
    rig.boards[0]->SetSyncMode(2);
    rig.boards[0]->Grab(rig.images[0]);
    QCOMPARE(rig.images[0].frameInfo(0).frameId, uint64_t(1));
}

void TestFrameTimes::syncDelayMovesBoardOne() {
    QTemporaryDir dir;
    FourChannelRig rig(dir, "SyncDelay=250\n");
    // SyncDelay is in microseconds and startNs in nanoseconds, so 250 becomes 250'000. Repeating
    // the set shows that the delay does not add up from one capture to the next.
    for (int set = 0; set < 5; ++set) {
        const auto f = rig.grab();
        QCOMPARE(f[1].startNs - f[0].startNs, int64_t(0));
        QCOMPARE(f[2].startNs - f[0].startNs, int64_t(250'000));
        QCOMPARE(f[3].startNs - f[0].startNs, int64_t(250'000));
    }
}

void TestFrameTimes::jitterStaysInItsRangeAndRepeats() {
    // Each run builds its own rig, so the jitter sequence begins afresh and the two runs can be
    // compared value by value.
    const auto run = [] {
        QTemporaryDir dir;
        FourChannelRig rig(dir, "SyncDelay=300\nJitter=100\n");
        std::vector<int64_t> skews;
        for (int set = 0; set < 200; ++set)
            skews.push_back(skewOf(rig.grab()));
        return skews;
    };
    const std::vector<int64_t> skews = run();
    int64_t lo = skews[0], hi = skews[0];
    for (int64_t s : skews) {
        // 300 µs of delay give or take 100 µs of jitter leaves 200'000 to 400'000 ns, both ends
        // allowed.
        QVERIFY2(s >= 200'000 && s <= 400'000, qPrintable(QString::number(s)));
        // Jitter moves a start by whole microseconds only.
        QCOMPARE(s % 1000, int64_t(0));
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // A constant offset would pass the range check above, so the 200 sets must also cover at least
    // a quarter of the 200 µs range.
    QVERIFY2(hi - lo >= 50'000, "the starts do not move");
    QCOMPARE(run(), skews);
}

// Every tenth frame is skipped and counted; the capture takes the next one, a frame time later.
void TestFrameTimes::skipEveryCountsAndDelays() {
    QTemporaryDir dir;
    FourChannelRig rig(dir, "SkipEvery=10\n");
    std::array<yol::FrameInfo, 4> before{};
    for (int set = 1; set <= 25; ++set) {
        const double startMs = rig.clock.nowMs();
        const auto f = rig.grab();
        // Nine of every ten ids are delivered, so one more id is lost after each nine sets: set 9
        // gets id 9, set 10 gets 10 + 9 / 9 = 11, set 19 gets 21 and set 25 gets 27.
        const uint64_t expectedId = uint64_t(set + (set - 1) / 9);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(f[k].frameId, expectedId);
            // A step of 2 between ids means exactly one frame was skipped, which happens at sets
            // 10 and 19.
            const bool afterSkip = set > 1 && expectedId - before[k].frameId == 2;
            QCOMPARE(f[k].skipped, afterSkip ? 1 : 0);
            QCOMPARE(f[k].startNs, int64_t(startMs * 1e6) + (afterSkip ? 20'000'000 : 0));
        }
        // The skipped frame's 20 ms pass before the delivered frame's own 20 ms, so the whole set
        // takes 40.
        QCOMPARE(rig.clock.nowMs() - startMs, f[0].skipped ? 40.0 : 20.0);
        before = f;
    }
}

void TestFrameTimes::skipEveryOneNeverCompletes() {
    QTemporaryDir dir;
    FourChannelRig rig(dir, "SkipEvery=1\nGrabTimeout=100\n");
    // With every frame skipped, only the time-out can end this capture. Board 0 is used alone
    // because it does not wait for a pulse. The code must stay readable from the board after the
    // throw.
    QVERIFY_THROWS_EXCEPTION(YolError, rig.boards[0]->Grab(rig.images[0]));
    QCOMPARE(rig.boards[0]->GetLastError(), yol::err::GrabTimeout);
}

void TestFrameTimes::keyRanges_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    // Both keys take 0 to 100000 inclusive; the rows sit on each limit and one step past it. An
    // expected code of 0 means the value is accepted.
    for (const char* key : {"SyncDelay", "Jitter"}) {
        QTest::addRow("%s=0", key) << QByteArray(key) + "=0" << 0;
        QTest::addRow("%s=100000", key) << QByteArray(key) + "=100000" << 0;
        QTest::addRow("%s=100001", key) << QByteArray(key) + "=100001" << 1007;
        QTest::addRow("%s=-1", key) << QByteArray(key) + "=-1" << 1007;
    }
    QTest::newRow("SkipEvery=1000000") << QByteArray("SkipEvery=1000000") << 0;
    QTest::newRow("SkipEvery=1000001") << QByteArray("SkipEvery=1000001") << 1007;
    // Unlike the delay keys, SkewTolerance refuses 0: its range starts at 1.
    QTest::newRow("SkewTolerance=1") << QByteArray("SkewTolerance=1") << 0;
    QTest::newRow("SkewTolerance=0") << QByteArray("SkewTolerance=0") << 1007;
    QTest::newRow("SkewTolerance=10000000") << QByteArray("SkewTolerance=10000000") << 0;
    QTest::newRow("SkewTolerance=10000001") << QByteArray("SkewTolerance=10000001") << 1007;
}

void TestFrameTimes::keyRanges() {
    QFETCH(QByteArray, line);
    QFETCH(int, code);
    QTemporaryDir dir;
    yol::BoardSettings s;
    // The settings loader is called directly, without a board, so the code compared is that of the
    // parsing alone.
    const QString path = writeTextFile(dir, "k.ini", "[Rig]\n" + line + "\n");
    QCOMPARE(yol::loadBoardSettings(path, 0, s).code, code);
}

void TestFrameTimes::beganAfterTheCapture_data() {
    // The columns are the frame's id, the last id seen before the capture, how many frames were in
    // transfer at its start, and whether the frame may be taken.
    QTest::addColumn<quint64>("id");
    QTest::addColumn<quint64>("lastSeen");
    QTest::addColumn<quint64>("filling");
    QTest::addColumn<bool>("after");
    QTest::newRow("the next frame") << quint64(11) << quint64(10) << quint64(0) << true;
    QTest::newRow("the one in transfer") << quint64(11) << quint64(10) << quint64(1) << false;
    QTest::newRow("the one after it") << quint64(12) << quint64(10) << quint64(1) << true;
    // A 16-bit counter leaves out 0, so 1 directly follows 65535. With one frame in transfer that
    // frame is 1, and 2 is the first to take.
    QTest::newRow("16 bits, wrapped to 1") << quint64(1) << quint64(65535) << quint64(0) << true;
    QTest::newRow("16 bits, 1 in transfer") << quint64(1) << quint64(65535) << quint64(1) << false;
    QTest::newRow("16 bits, 2 after it") << quint64(2) << quint64(65535) << quint64(1) << true;
    // The last id seen is 65535 here as well, so only the new id tells the two kinds of counter
    // apart.
    QTest::newRow("64 bits, on to 65536") << quint64(65536) << quint64(65535) << quint64(0) << true;
    QTest::newRow("64 bits, 65536 in transfer")
        << quint64(65536) << quint64(65535) << quint64(1) << false;
    QTest::newRow("64 bits, 65537 after it")
        << quint64(65537) << quint64(65535) << quint64(1) << true;
    // Two frames in transfer after 70000 are 70001 and 70002, so 70003 would be the first to take.
    QTest::newRow("64 bits, far on") << quint64(70002) << quint64(70000) << quint64(2) << false;
}

// A capture takes the first frame begun after it started, not one in transfer then, also where
// the ids cross 16 bits: a GigE Vision 1 camera's wrap to 1, a camera with 64-bit ids goes on.
void TestFrameTimes::beganAfterTheCapture() {
    // QFETCH finds a column by the variable's name and needs the same type as in addColumn, so the
    // two must be changed together.
    QFETCH(quint64, id);
    QFETCH(quint64, lastSeen);
    QFETCH(quint64, filling);
    QFETCH(bool, after);
    QCOMPARE(yol::beganAfter(id, lastSeen, filling), after);
}

QTEST_MAIN(TestFrameTimes)
#include "tst_frametimes.moc"
