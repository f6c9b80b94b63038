// The sample settings files: each opens, sets up and captures on the rig the way its comment says.
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "ErrorCode.h"
#include "ErrorCodes.h"
#include "ManualClock.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace {

QString samplePath(const QString& name) {
    // YOL_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the
    // next literal at compile time. The samples are thus read from the source tree.
    return QStringLiteral(YOL_SOURCE_DIR "/settings/") + name;
}

// Both boards of a rig on a virtual clock, driven as the program drives them.
struct SampleRig {
    // The boards are created and given their file but not opened, so that a test can check the
    // code of each Open() separately.
    explicit SampleRig(const QString& file) {
        for (int b = 0; b < 2; ++b) {
            boards[b] = std::make_unique<YolVideo>(b, link);
            boards[b]->VideoConfFile(samplePath(file));
            images[b].PageCount(2);
        }
    }
    int32_t open(int b) {
        return codeOf([&] { boards[b]->Open(); });
    }
    // Four-channel set-up; the first failing step's code, or 0.
    int32_t setUp(int trigger0) {
        // One row per board: channel mode, sync mode, trigger mode. The trigger of board 0 is left
        // to the caller, while board 1 keeps sync mode 1 and trigger mode 2.
        const int modes[2][3] = {{2, 2, trigger0}, {2, 1, 2}};
        for (int b = 0; b < 2; ++b) {
            YolVideo& v = *boards[b];
            // A failing setter ends the lambda, so the later setters of that board are skipped,
            // and the return below skips the other board.
            const int32_t code = codeOf([&] {
                v.SetChannelMode(modes[b][0]);
                v.SetSyncMode(modes[b][1]);
                v.SetTriggerMode(modes[b][2]);
            });
            if (code != 0)
                return code;
            v.SetupImage(images[b]);
        }
        return 0;
    }
    // One capture of both boards, board 1 started first so that it sees board 0's sync pulse.
    int32_t grabAll() {
        const int32_t code = codeOf([&] {
            boards[1]->GrabStart(images[1]);
            boards[0]->Grab(images[0]);
            boards[1]->GrabWait();
        });
        if (code != 0) {
            // Whichever of the three steps failed, board 1 may still have a capture running. Both
            // are aborted so that the next grabAll() starts from idle boards.
            boards[0]->GrabAbort();
            boards[1]->GrabAbort();
        }
        return code;
    }
    // Takes channels 1 to 4: channel 3 is page 0 of image 1. The reference is to the live page, so
    // a caller that needs the picture after another grab has to copy it.
    const QImage& channel(int k) const { return images[(k - 1) / 2].page((k - 1) % 2); }

    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
};

}  // namespace

class TestSampleSettings : public QObject {
    Q_OBJECT
private slots:
    void everySampleIsExplained();
    void behavesAsDescribed_data();
    void behavesAsDescribed();
    void sceneIsLively();
};

void TestSampleSettings::everySampleIsExplained() {
    const QStringList names = QDir(samplePath("")).entryList({"*.ini"}, QDir::Files);
    // These names must exist, because the tests use them. The loop after this one goes over
    // whatever is in the directory, so a newly added sample is checked too.
    for (const char* sample : {"board0-will-not-open.ini", "board1-will-not-open.ini",
                               "captures-fail.ini", "external-trigger.ini", "no-sync-cable.ini",
                               "ramp.ini", "scene-30fps.ini", "setup-fails.ini"})
        QVERIFY2(names.contains(sample), sample);
    for (const QString& name : names) {
        QFile file(samplePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A semicolon starts a comment in the file, so the first line has to be the explanation.
        QVERIFY2(file.readLine().startsWith(';'), qPrintable(name));
    }
}

void TestSampleSettings::behavesAsDescribed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("open0");
    QTest::addColumn<int>("open1");
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("trigger0");
    QTest::addColumn<int>("failsFrom");  // the first capture that fails, 0 for none
    QTest::addColumn<int>("grabCode");
    QTest::addColumn<double>("periodMs");  // between the ends of successive captures
    const double frame = 1000.0 / 30;
    QTest::newRow("scene") << "scene-30fps.ini" << 0 << 0 << 0 << 1 << 0 << 0 << frame;
    QTest::newRow("ramp") << "ramp.ini" << 0 << 0 << 0 << 1 << 0 << 0 << frame;
    // When a board does not open, the test ends after both Open() calls, and the columns from
    // setup on are not looked at.
    QTest::newRow("board 0") << "board0-will-not-open.ini" << 7001 << 0 << 0 << 1 << 0 << 0 << 0.0;
    QTest::newRow("board 1") << "board1-will-not-open.ini" << 0 << 7002 << 0 << 1 << 0 << 0 << 0.0;
    QTest::newRow("setup") << "setup-fails.ini" << 0 << 0 << 7200 << 1 << 0 << 0 << 0.0;
    // Without the cable board 1 sees no pulse, so each capture runs into the timeout, and the ends
    // lie 6000 ms apart instead of a frame.
    QTest::newRow("no sync cable")
        << "no-sync-cable.ini" << 0 << 0 << 0 << 1 << 1 << int(yol::err::GrabTimeout) << 6000.0;
    // Capture 89 is the last good one. The failing ones still take a frame each, so the period is
    // the same throughout.
    QTest::newRow("captures fail")
        << "captures-fail.ini" << 0 << 0 << 0 << 1 << 90 << 7300 << frame;
    QTest::newRow("external, internal trigger")
        << "external-trigger.ini" << 0 << 0 << 0 << 1 << 0 << 0 << frame;
    // The same file with trigger mode 2 on board 0 follows the external signal, one every 40 ms
    // instead of one every 33.3 ms.
    QTest::newRow("external, external trigger")
        << "external-trigger.ini" << 0 << 0 << 0 << 2 << 0 << 0 << 40.0;
}

void TestSampleSettings::behavesAsDescribed() {
    QFETCH(QString, file);
    QFETCH(int, open0);
    QFETCH(int, open1);
    QFETCH(int, setup);
    QFETCH(int, trigger0);
    QFETCH(int, failsFrom);
    QFETCH(int, grabCode);
    QFETCH(double, periodMs);
    SampleRig rig(file);
    // Both codes are checked before leaving, since the other board must open even if one does not.
    QCOMPARE(rig.open(0), open0);
    QCOMPARE(rig.open(1), open1);
    if (open0 != 0 || open1 != 0)
        return;
    QCOMPARE(rig.setUp(trigger0), setup);
    if (setup != 0)
        return;
    double lastEnd = 0;
    // Runs one capture past the first failure, to see that the failure persists, and at least four
    // in all. With failsFrom at 90 that is 91 captures.
    for (int capture = 1; capture <= std::max(failsFrom + 1, 4); ++capture) {
        const int32_t expected = failsFrom > 0 && capture >= failsFrom ? grabCode : 0;
        QCOMPARE(rig.grabAll(), expected);
        // The first capture has no earlier end to measure from.
        if (capture > 1)
            QCOMPARE(rig.clock.nowMs() - lastEnd, periodMs);
        lastEnd = rig.clock.nowMs();
    }
}

void TestSampleSettings::sceneIsLively() {
    SampleRig rig("scene-30fps.ini");
    QCOMPARE(rig.open(0), 0);
    QCOMPARE(rig.open(1), 0);
    QCOMPARE(rig.setUp(1), 0);
    QCOMPARE(rig.grabAll(), 0);
    QImage first[4];
    // Deep copies are needed, because the next grabAll() captures into the same images.
    for (int k = 1; k <= 4; ++k)
        first[k - 1] = rig.channel(k).copy();
    QCOMPARE(rig.grabAll(), 0);
    for (int k = 1; k <= 4; ++k) {
        const QImage& now = rig.channel(k);
        const QImage& before = first[k - 1];
        // Dark belt, bright parts.
        int lowest = 255, highest = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                lowest = std::min<int>(lowest, now.constScanLine(y)[x]);
                highest = std::max<int>(highest, now.constScanLine(y)[x]);
            }
        // A lowest level of 40, for instance, needs a highest of at least 161, so an evenly grey
        // picture fails.
        QVERIFY2(lowest < 60 && highest > lowest + 120,
                 qPrintable(QStringLiteral("channel %1: %2..%3").arg(k).arg(lowest).arg(highest)));
        // The belt carries everything Motion = 4 pixels to the right per frame.
        const int w = now.width();
        // Each pixel must equal the one 4 to its left a frame earlier, wrapping at the edge.
        // Adding w first keeps the remainder from turning negative: for x = 1 and w = 100 it is
        // 97.
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < w; ++x)
                if (now.constScanLine(y)[x] != before.constScanLine(y)[(x - 4 + w) % w])
                    QFAIL(
                        qPrintable(QStringLiteral("channel %1 at (%2, %3)").arg(k).arg(x).arg(y)));
        // Comparing with the lower channels alone covers each pair once. The images are compared
        // by content, so two channels showing the same picture fail.
        for (int other = 1; other < k; ++other)
            QVERIFY2(now != rig.channel(other),
                     qPrintable(QStringLiteral("%1 = %2").arg(k).arg(other)));
    }
}

QTEST_MAIN(TestSampleSettings)
#include "tst_samplesettings.moc"
