// A recording of hand-made sets: its files and timing rows, the numbering a folder continues, the
// bounded queue that drops and counts, and a write that fails part-way through a set.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "FakePageWriters.h"
#include "RecordedFolder.h"
#include "SetRecorder.h"

namespace {

constexpr int Width = 40;
constexpr int Height = 24;

// Set n: channel k's page is filled with n * 4 + k, its frame id is n + 10, and it starts
// n ms + 50 µs * k after the first set.
yol::FrameSet handMadeSet(int64_t n) {
    yol::FrameSet set;
    for (int k = 0; k < yol::Channels; ++k) {
        QImage page(Width, Height, QImage::Format_Grayscale8);
        page.fill(uint((n * 4 + k) % 256));
        set.pages[k] = page;
        set.frames[k].frameId = uint64_t(n + 10);
        set.frames[k].startNs = 7'000'000'000 + n * 1'000'000 + k * 50'000;
        set.frames[k].skipped = k == 2 ? 1 : 0;
    }
    return set;
}

int pixelOf(const QString& path) {
    const QImage image(path);
    return image.isNull() ? -1 : qGray(image.pixel(3, 2));
}

yol::SetRecorder::Options withWriter(std::unique_ptr<yol::PageFileWriter> writer,
                                     yol::QueueLimits limits = {}) {
    yol::SetRecorder::Options options;
    options.writer = std::move(writer);
    options.limits = limits;
    return options;
}

}  // namespace

class TestSetRecorder : public QObject {
    Q_OBJECT
private slots:
    void hundredSets();
    void continuesAFoldersNumbering();
    void continuesPastTheTimingFilesSets_data();
    void continuesPastTheTimingFilesSets();
    void failingWrite_data();
    void failingWrite();
    void fullQueueDrops_data();
    void fullQueueDrops();
    void waitingForRoomDropsNothing();
    void folderThatIsNoFolder();
};

void TestSetRecorder::hundredSets() {
    QTemporaryDir dir;
    yol::SetRecorder recorder({});
    QCOMPARE(recorder.start(dir.path()), QString());
    for (int n = 1; n <= 100; ++n)
        QVERIFY(recorder.recordWaiting(handMadeSet(n)));
    recorder.finish();

    QCOMPARE(recorder.recordedSets(), 100);
    QCOMPARE(recorder.droppedSets(), 0);
    const RecordedFolder recorded = readRecordedFolder(dir.path());
    QCOMPARE(recorded.pageFiles.size(), 400);
    QCOMPARE(recorded.rows.size(), 400);
    QCOMPARE(timingMismatch(recorded, dir.path(), Width, Height), QString());
    // Set 37, channel 3: its frame data beside the file that holds its page.
    const TimingRow& row = recorded.rows[36 * 4 + 2];
    QCOMPARE(row.set, 37);
    QCOMPARE(row.frameId, 47u);
    QCOMPARE(row.startUs, QStringLiteral("36100.000"));
    QCOMPARE(row.offsetUs, QStringLiteral("100.000"));
    QCOMPARE(row.skewUs, QStringLiteral("150.000"));
    QCOMPARE(row.skipped, 1);
    QCOMPARE(row.file, QStringLiteral("000037_ch3.bmp"));
    QCOMPARE(pixelOf(dir.filePath(row.file)), (37 * 4 + 2) % 256);
}

void TestSetRecorder::continuesAFoldersNumbering() {
    QTemporaryDir dir;
    for (int run = 0; run < 2; ++run) {
        yol::SetRecorder recorder({});
        QCOMPARE(recorder.start(dir.path()), QString());
        QCOMPARE(recorder.firstSet(), run == 0 ? 1 : 4);
        for (int n = 1; n <= 3 - run; ++n)
            QVERIFY(recorder.recordWaiting(handMadeSet(n)));
        recorder.finish();
    }

    const RecordedFolder recorded = readRecordedFolder(dir.path());
    QCOMPARE(recorded.pageFiles.size(), 20);
    QCOMPARE(recorded.pageFiles.last(), QStringLiteral("000005_ch4.bmp"));
    QCOMPARE(timingMismatch(recorded, dir.path(), Width, Height), QString());
    // The second recording's first set: the first of its own sets given, numbered 4.
    QCOMPARE(recorded.rows[12].set, 4);
    QCOMPARE(recorded.rows[12].frameId, 11u);
    QCOMPARE(pixelOf(dir.filePath("000004_ch1.bmp")), 4);
}

void TestSetRecorder::continuesPastTheTimingFilesSets_data() {
    QTest::addColumn<int>("sets");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QByteArray>("appended");
    QTest::newRow("pages as recorded") << 3 << "none" << QByteArray();
    QTest::newRow("the last set's pages removed") << 3 << "last" << QByteArray();
    QTest::newRow("every page removed") << 3 << "all" << QByteArray();
    QTest::newRow("a line cut off after the last") << 3 << "last" << QByteArray("9");
    QTest::newRow("a file longer than its tail that is read") << 60 << "last" << QByteArray();
    // A hand-edited number past any name's: one more would overflow.
    QTest::newRow("a line with no set's number")
        << 3 << "none" << QByteArray("9223372036854775807,1,1,0.000,0.000,0.000,0,\n");
}

// Set numbers the timing file already has lines for, whose pages are gone (removed, or a set that
// the full queue dropped at the end), are not given again: their lines would name other pages.
void TestSetRecorder::continuesPastTheTimingFilesSets() {
    QFETCH(int, sets);
    QFETCH(QString, removed);
    QFETCH(QByteArray, appended);
    QTemporaryDir dir;
    {
        yol::SetRecorder recorder({});
        QCOMPARE(recorder.start(dir.path()), QString());
        for (int n = 1; n <= sets; ++n)
            QVERIFY(recorder.recordWaiting(handMadeSet(n)));
        recorder.finish();
    }
    const int firstRemoved = removed == "all" ? 1 : removed == "last" ? sets : sets + 1;
    for (int n = firstRemoved; n <= sets; ++n)
        for (int k = 1; k <= 4; ++k)
            QVERIFY(QFile::remove(dir.filePath(
                QStringLiteral("%1_ch%2.bmp").arg(n, 6, 10, QLatin1Char('0')).arg(k))));
    if (!appended.isEmpty()) {
        QFile timing(dir.filePath("timing.csv"));
        QVERIFY(timing.open(QIODevice::Append));
        timing.write(appended);
    }

    yol::SetRecorder recorder({});
    QCOMPARE(recorder.start(dir.path()), QString());
    recorder.finish();

    QCOMPARE(recorder.firstSet(), sets + 1);
}

void TestSetRecorder::failingWrite_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("namedInLastSet");
    QTest::newRow("set 3, channel 2") << 10 << "000003_ch2.bmp: No space left on device"
                                      << QStringList{"000003_ch1.bmp", "", "", ""};
    QTest::newRow("set 3, channel 1")
        << 9 << "000003_ch1.bmp: No space left on device" << QStringList{"", "", "", ""};
    QTest::newRow("set 3, channel 4")
        << 12 << "000003_ch4.bmp: No space left on device"
        << QStringList{"000003_ch1.bmp", "000003_ch2.bmp", "000003_ch3.bmp", ""};
}

// The recording ends at the failing write: every file before it stays and is named, the failing
// set's rows name the files it got, and nothing is recorded after it.
void TestSetRecorder::failingWrite() {
    QFETCH(int, failAt);
    QFETCH(QString, reason);
    QFETCH(QStringList, namedInLastSet);
    QTemporaryDir dir;
    yol::SetRecorder recorder(withWriter(
        std::make_unique<FailingPageWriter>(failAt, QStringLiteral("No space left on device"))));
    QStringList told;
    recorder.onFailure = [&](const QString& why) { told.append(why); };
    QCOMPARE(recorder.start(dir.path()), QString());

    for (int n = 1; n <= 3; ++n)
        QVERIFY(recorder.recordWaiting(handMadeSet(n)));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.isRecording(), 5000);
    QVERIFY(!recorder.recordWaiting(handMadeSet(4)));
    recorder.finish();

    QCOMPARE(told, QStringList{reason});
    QCOMPARE(recorder.failure(), reason);
    QCOMPARE(recorder.recordedSets(), 2);
    const RecordedFolder recorded = readRecordedFolder(dir.path());
    QCOMPARE(timingMismatch(recorded, dir.path(), Width, Height), QString());
    QCOMPARE(recorded.rows.size(), 12);
    QStringList last;
    for (int i = 8; i < 12; ++i)
        last.append(recorded.rows[i].file);
    QCOMPARE(last, namedInLastSet);
}

void TestSetRecorder::fullQueueDrops_data() {
    QTest::addColumn<qint64>("sets");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("room");
    const qint64 setBytes = 4 * Width * Height;
    QTest::newRow("four sets") << qint64(4) << (qint64(1) << 30) << 4;
    QTest::newRow("two sets' bytes") << qint64(256) << 2 * setBytes + setBytes / 2 << 2;
}

// While the writer is held at its first set, the queue takes as many as its bounds allow and the
// rest are dropped and counted; the timing file still lists the dropped ones, without files.
void TestSetRecorder::fullQueueDrops() {
    QFETCH(qint64, sets);
    QFETCH(qint64, bytes);
    QFETCH(int, room);
    QTemporaryDir dir;
    WriterGate gate;
    yol::QueueLimits limits;
    limits.sets = sets;
    limits.bytes = bytes;
    yol::SetRecorder recorder(withWriter(std::make_unique<GatedPageWriter>(gate), limits));
    QCOMPARE(recorder.start(dir.path()), QString());
    QVERIFY(recorder.record(handMadeSet(1)));
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, 5000);

    for (int n = 2; n <= 10; ++n)
        QVERIFY(recorder.record(handMadeSet(n)));
    QCOMPARE(recorder.queue().sets(), room);
    QVERIFY(recorder.queue().peakBytes() <= std::max<qint64>(bytes, 4 * Width * Height));
    gate.open();
    recorder.finish();

    QCOMPARE(recorder.recordedSets(), 1 + room);
    QCOMPARE(recorder.droppedSets(), 9 - room);
    const RecordedFolder recorded = readRecordedFolder(dir.path());
    QCOMPARE(recorded.pageFiles.size(), 4 * (1 + room));
    QCOMPARE(recorded.rows.size(), 40);
    QCOMPARE(timingMismatch(recorded, dir.path(), Width, Height), QString());
    QCOMPARE(recorded.rows[4 * (1 + room)].file, QString());
    QCOMPARE(recorded.rows[39].set, 10);
}

void TestSetRecorder::waitingForRoomDropsNothing() {
    QTemporaryDir dir;
    WriterGate gate;
    yol::QueueLimits limits;
    limits.sets = 1;
    yol::SetRecorder recorder(withWriter(std::make_unique<GatedPageWriter>(gate), limits));
    QCOMPARE(recorder.start(dir.path()), QString());
    QVERIFY(recorder.recordWaiting(handMadeSet(1)));
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, 5000);
    QVERIFY(recorder.recordWaiting(handMadeSet(2)));

    std::atomic<bool> returned{false};
    std::thread third([&] {
        recorder.recordWaiting(handMadeSet(3));
        returned = true;
    });
    QTest::qWait(50);
    const bool returnedWhileFull = returned.load();
    gate.open();
    third.join();
    recorder.finish();

    QVERIFY(!returnedWhileFull);
    QCOMPARE(recorder.recordedSets(), 3);
    QCOMPARE(recorder.droppedSets(), 0);
}

void TestSetRecorder::folderThatIsNoFolder() {
    QTemporaryDir dir;
    yol::SetRecorder recorder({});
    QVERIFY(!recorder.start(dir.filePath("missing")).isEmpty());
    QVERIFY(!recorder.isRecording());
    QVERIFY(!recorder.record(handMadeSet(1)));
}

QTEST_GUILESS_MAIN(TestSetRecorder)
#include "tst_setrecorder.moc"
