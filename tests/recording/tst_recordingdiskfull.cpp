// A disk that fills while recording: a small tmpfs of the test's own. The recording stops with
// the message, and every file there is whole and named in the timing file. Skipped, with the
// reason, where no tmpfs can be mounted.
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>

#include "ManualClock.h"
#include "RecordCommandLine.h"
#include "RecordedFolder.h"
#include "RecordingWindowRig.h"
#include "SmallTmpfs.h"
#include "TestFiles.h"

namespace {
// Room for about eight sets of 256x192 pages beside the timing file's room kept ahead.
constexpr int64_t DiskBytes = 2 * 1024 * 1024;
}  // namespace

class TestRecordingDiskFull : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowStopsWithTheMessage();
    void commandLineFails();

private:
    std::unique_ptr<SmallTmpfs> m_disk;
};

void TestRecordingDiskFull::initTestCase() {
    m_disk = std::make_unique<SmallTmpfs>(DiskBytes);
    if (!m_disk->isMounted())
        QSKIP(qPrintable("no small tmpfs can be mounted here (" + m_disk->whyNot() + ")"));
}

void TestRecordingDiskFull::windowStopsWithTheMessage() {
    const QString folder = QDir(m_disk->path()).filePath("window");
    QVERIFY(QDir().mkpath(folder));
    RecordingWindowRig rig;
    rig.load(rig.rampSettings(256, 192));
    rig.setDialogs.folders = {folder};
    rig.w().startRecording();

    rig.grab(40);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, 10000);

    const RecordedBox box = rig.boxes.boxes().first();
    QCOMPARE(box.title, QStringLiteral("エラー"));
    QVERIFY2(QRegularExpression("^記録を停止しました: 0000[0-9]{2}_ch[1-4]\\.bmp: .+ \\(3005\\)$")
                 .match(box.text)
                 .hasMatch(),
             qPrintable(box.text));
    QVERIFY(!rig.w().isRecording());
    const RecordedFolder recorded = readRecordedFolder(folder);
    QVERIFY(recorded.pageFiles.size() >= 4);
    QVERIFY(recorded.pageFiles.size() < 160);
    QCOMPARE(timingMismatch(recorded, folder, 256, 192), QString());
    QCOMPARE(rig.w().recordedSets(), recorded.pageFiles.size() / 4);
}

void TestRecordingDiskFull::commandLineFails() {
    const QString folder = QDir(m_disk->path()).filePath("command line");
    QVERIFY(QDir().mkpath(folder));
    // The window's files are gone, so that this run finds the room again.
    QVERIFY(QDir(QDir(m_disk->path()).filePath("window")).removeRecursively());
    QTemporaryDir settingsDir;
    const QString settings = writeTextFile(
        settingsDir, "rig.ini", "[Rig]\nPattern=Ramp\nWidth=256\nHeight=192\nFrameRate=100\n");
    ManualClock clock;
    yol::CommandLineIo io;
    io.out = std::tmpfile();
    io.err = std::tmpfile();

    const int status = yol::runCommandLine(
        {"--record", folder, "--settings", settings, "--sets", "40"}, "1", io, clock);

    std::rewind(io.err);
    char line[4096] = {};
    QString last;
    while (std::fgets(line, sizeof line, io.err))
        last = QString::fromLocal8Bit(line).trimmed();
    std::fclose(io.out);
    std::fclose(io.err);
    QCOMPARE(status, 1);
    QVERIFY2(QRegularExpression("^yolsample: recording stopped: 0000[0-9]{2}_ch[1-4]\\.bmp: .+ "
                                "\\(3005\\)$")
                 .match(last)
                 .hasMatch(),
             qPrintable(last));
    const RecordedFolder recorded = readRecordedFolder(folder);
    QVERIFY(recorded.pageFiles.size() >= 4);
    QCOMPARE(timingMismatch(recorded, folder, 256, 192), QString());
}

int main(int argc, char** argv) {
    // Before the application starts any thread.
    enterOwnMountNamespace();
    QApplication app(argc, argv);
    TestRecordingDiskFull test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recordingdiskfull.moc"
