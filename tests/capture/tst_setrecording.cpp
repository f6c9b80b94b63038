// The window's whole sets: the panes' menu items, a set saved in one step during free-run, the
// recording of every captured set with the panes' mark, and how re-selection, closing and a
// failing write end it.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include "FakePageWriters.h"
#include "OutsideWaits.h"
#include "RampCheck.h"
#include "RecordedFolder.h"
#include "RecordingWindowRig.h"
#include "SyncMonitorWindow.h"

namespace {

constexpr int TickWaitMs = 5000;

// The capture (since Open) whose Ramp picture the page holds, or -1; the pattern repeats after
// 256 captures, and the first match is taken.
int64_t captureOf(const QImage& page, int channel) {
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    for (int64_t n = 1; n <= 256; ++n)
        if (rampMismatch(grey, channel, n, RampState{}).isEmpty())
            return n;
    return -1;
}

bool showsMark(YolDisplayEx* pane) {
    const QImage shot = pane->grab().toImage();
    const QColor c = shot.pixelColor(yol::recordingMarkRect(pane->size()).center());
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Opens the gate after ten seconds, should the window never answer, and at the latest when the
// test ends.
class GateFallback {
public:
    explicit GateFallback(WriterGate& gate)
        : m_gate(gate), m_thread([this] {
              for (int i = 0; i < 1000 && !m_over; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              m_gate.open();
          }) {}
    ~GateFallback() {
        m_over = true;
        m_gate.open();
        m_thread.join();
    }
    GateFallback(const GateFallback&) = delete;
    GateFallback& operator=(const GateFallback&) = delete;

private:
    WriterGate& m_gate;
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts.append(a->text());
    return texts;
}

// The real writer, a little slow, so that sets wait in the queue.
class SlowPageWriter final : public yol::PageFileWriter {
public:
    QString write(const QImage& page, yol::PageFormat format, const QString& folder,
                  const QString& name) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_real.write(page, format, folder, name);
    }
    void remove(const QString& folder, const QString& name) override {
        m_real.remove(folder, name);
    }

private:
    yol::WholeFileWriter m_real;
};

// The ways a recording ends with its queue written out, as rows: "記録停止", a re-selection, the
// window's close and SIGTERM.
void addEndingRows() {
    QTest::addColumn<QString>("how");
    QTest::newRow("記録停止") << "stop";
    QTest::newRow("re-selection") << "reselect";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("SIGTERM") << "signal";
}

void endRecording(RecordingWindowRig& rig, const QString& how) {
    if (how == "stop")
        rig.w().paneMenu->actions().last()->trigger();
    else if (how == "reselect")
        QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    else if (how == "close")
        rig.w().close();
    else
        rig.w().endBySignal(SIGTERM);
}

}  // namespace

class TestSetRecording : public QObject {
    Q_OBJECT
private slots:
    void menuItems();
    void setSavedDuringFreerun();
    void saveCancelled();
    void noSetSavedFromAFailedCapture();
    void saveFailingOnTheThirdFile();
    void recordsEveryGrab();
    void continuesTheNumbering();
    void marksThePanes();
    void endingFinishesTheQueue_data();
    void endingFinishesTheQueue();
    void failingWriteStops();
    void failureBoxWaitsForTheEndOfAWait();
    void failureWhileTheQueueIsWrittenOut_data();
    void failureWhileTheQueueIsWrittenOut();
    void answersWhileTheQueueIsWritten_data();
    void answersWhileTheQueueIsWritten();
    void answersWhileASetIsSaved_data();
    void answersWhileASetIsSaved();
    void removedFolderStops();
    void fullQueueDropsAndCounts();
    void monitorShowsTheCounts();
    void folderThatCannotBeRecordedInto();
};

void TestSetRecording::menuItems() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    frmMain& w = rig.w();
    QCOMPARE(actionTexts(w.paneMenu),
             (QStringList{"同期モニタ", "この組を保存...", "記録開始...", "記録停止"}));
    QVERIFY(w.actRecordStart->isEnabled());
    QVERIFY(!w.actRecordStop->isEnabled());

    rig.setDialogs.folders = {rig.dir.filePath("rec")};
    QVERIFY(QDir().mkpath(rig.dir.filePath("rec")));
    w.actRecordStart->trigger();
    QVERIFY(w.isRecording());
    QVERIFY(!w.actRecordStart->isEnabled());
    QVERIFY(w.actRecordStop->isEnabled());

    w.actRecordStop->trigger();
    QVERIFY(!w.isRecording());
    QVERIFY(w.actRecordStart->isEnabled());
    QVERIFY(!w.actRecordStop->isEnabled());
    QCOMPARE(rig.boxes.count(), 0);
}

// The four files hold one capture, the one the panes showed when the command was given, although
// free-run went on while the dialog was open.
void TestSetRecording::setSavedDuringFreerun() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.w().shownSet().frames[0].frameId >= 4, TickWaitMs);
    uint64_t idWhenOpened = 0;
    rig.setDialogs.whileOpen = [&] {
        idWhenOpened = rig.w().shownSet().frames[0].frameId;
        QTRY_VERIFY_WITH_TIMEOUT(rig.w().shownSet().frames[0].frameId >= idWhenOpened + 3,
                                 TickWaitMs);
    };
    rig.setDialogs.bases = {{rig.dir.filePath("shot"), yol::PageFormat::Bmp}};

    rig.w().actSaveSet->trigger();
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);

    QCOMPARE(rig.boxes.count(), 0);
    std::array<int64_t, 4> captures{};
    for (int k = 1; k <= 4; ++k) {
        const QImage saved(rig.dir.filePath(QStringLiteral("shot_ch%1.bmp").arg(k)));
        QCOMPARE(saved.size(), QSize(40, 24));
        captures[k - 1] = captureOf(saved, k);
    }
    QVERIFY(captures[0] > 0);
    QCOMPARE(captures,
             (std::array<int64_t, 4>{captures[0], captures[0], captures[0], captures[0]}));
    // Frame ids count from 1 at the first capture, as the Ramp's capture numbers do.
    QCOMPARE(uint64_t(captures[0]), idWhenOpened % 256);
}

void TestSetRecording::saveCancelled() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    rig.w().actSaveSet->trigger();
    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(QDir(rig.dir.path()).entryList({"*.bmp"}, QDir::Files), QStringList());
}

// A free-run tick that fails on board 1 shows board 0's new pages beside board 1's older ones:
// those are not saved as one set, and the dialog is not asked; the next whole capture is.
void TestSetRecording::noSetSavedFromAFailedCapture() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings(40, 24, "[Board1]\nGrabError=7300\nGrabErrorFrom=4\n"));
    QVERIFY(rig.w().blnVideoOpen);
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.texts(), QStringList{"取込エラー発生 (7300)"}, TickWaitMs);
    const yol::FrameSet shown = rig.w().shownSet();
    QVERIFY(shown.frames[0].frameId != shown.frames[2].frameId);
    rig.setDialogs.bases = {{rig.dir.filePath("shot"), yol::PageFormat::Bmp}};

    rig.w().actSaveSet->trigger();

    QCOMPARE(rig.boxes.boxes().last(),
             (RecordedBox{"表示中の4画面は取込エラーのため同じ取込のものではありません。\n"
                          "次の取込の後で保存してください。",
                          "エラー", MessageIcon::Warning}));
    QCOMPARE(rig.setDialogs.bases.size(), 1);
    QCOMPARE(QDir(rig.dir.path()).entryList({"*.bmp"}, QDir::Files), QStringList());

    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);  // "Stop"
    rig.settingsDialog.choice = rig.rampSettings();
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QVERIFY(rig.w().blnVideoOpen);
    rig.w().actSaveSet->trigger();
    QCOMPARE(rig.setDialogs.bases.size(), 0);
    QCOMPARE(QDir(rig.dir.path()).entryList({"*.bmp"}, QDir::Files).size(), 4);
}

void TestSetRecording::saveFailingOnTheThirdFile() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    QVERIFY(QDir().mkdir(rig.dir.filePath("shot_ch3.png")));
    rig.setDialogs.bases = {{rig.dir.filePath("shot"), yol::PageFormat::Png}};

    rig.w().actSaveSet->trigger();

    QCOMPARE(rig.boxes.boxes(), (QList<RecordedBox>{{"保存に失敗しました: shot_ch3.png (3005)",
                                                     "エラー", MessageIcon::Warning}}));
    // Beside it, the whole path and why.
    QCOMPARE(rig.errorLines, QStringList{QStringLiteral("yolsample: %1: %2 (3005)")
                                             .arg(rig.dir.filePath("shot_ch3.png"),
                                                  QString::fromLocal8Bit(std::strerror(EISDIR)))});
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ramp.ini"});
}

// Set i is capture i + 1: set-up made the first.
void TestSetRecording::recordsEveryGrab() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());

    rig.grab(100);
    const int shows = rig.busy.shows();
    rig.w().stopRecording();

    QCOMPARE(rig.busy.shows(), shows + 1);
    QCOMPARE(rig.busy.depth(), 0);
    QCOMPARE(rig.w().recordedSets(), 100);
    QCOMPARE(rig.w().droppedSets(), 0);
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 400);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    for (const int i : {0, 41, 399}) {
        const TimingRow& row = recorded.rows[i];
        QCOMPARE(row.frameId, uint64_t(row.set + 1));
        QCOMPARE(captureOf(QImage(QDir(folder).filePath(row.file)), row.channel),
                 (row.set + 1) % 256);
    }
    QCOMPARE(rig.boxes.count(), 0);
}

void TestSetRecording::continuesTheNumbering() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    const QString folder = rig.dir.filePath("rec");
    QVERIFY(QDir().mkpath(folder));
    rig.setDialogs.folders = {folder, folder};
    rig.w().startRecording();
    rig.grab(3);
    rig.w().stopRecording();

    rig.w().startRecording();
    rig.grab(2);
    rig.w().stopRecording();

    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 20);
    QCOMPARE(recorded.pageFiles.last(), QStringLiteral("000005_ch4.bmp"));
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    QCOMPARE(rig.w().recordedSets(), 2);
}

void TestSetRecording::marksThePanes() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    rig.w().show();
    rig.setDialogs.folders = {rig.dir.path()};
    for (YolDisplayEx* pane : rig.w().panes())
        QVERIFY(!showsMark(pane));

    rig.w().startRecording();
    for (YolDisplayEx* pane : rig.w().panes())
        QVERIFY(showsMark(pane));
    rig.grab();
    QVERIFY(showsMark(rig.w().YolDisplayEx4));

    rig.w().stopRecording();
    for (YolDisplayEx* pane : rig.w().panes())
        QVERIFY(!showsMark(pane));
}

void TestSetRecording::endingFinishesTheQueue_data() {
    addEndingRows();
}

// Every set captured before the end is on disk when it returns, with the busy cursor shown
// meanwhile; a re-selection records nothing of the new set-up.
void TestSetRecording::endingFinishesTheQueue() {
    QFETCH(QString, how);
    RecordingWindowRig rig([] { return std::make_unique<SlowPageWriter>(); });
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());
    rig.grab(20);
    const int shows = rig.busy.shows();

    endRecording(rig, how);

    QVERIFY(rig.busy.shows() > shows);
    QVERIFY(!rig.w().isRecording());
    QCOMPARE(rig.w().recordedSets(), 20);
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 80);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    QCOMPARE(rig.exitStatus, how == "signal" ? 128 + SIGTERM : -1);
    if (how == "reselect") {
        rig.grab();
        QCOMPARE(readRecordedFolder(folder).pageFiles.size(), 80);
        QVERIFY(rig.w().actRecordStart->isEnabled());
    }
}

void TestSetRecording::failingWriteStops() {
    RecordingWindowRig rig([] {
        return std::make_unique<FailingPageWriter>(10, QStringLiteral("No space left on device"));
    });
    rig.load(rig.rampSettings());
    rig.w().show();
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());

    rig.grab(5);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, TickWaitMs);

    QCOMPARE(rig.boxes.boxes().first(),
             (RecordedBox{"記録を停止しました: 000003_ch2.bmp: No space left on device (3005)",
                          "エラー", MessageIcon::Warning}));
    QVERIFY(!rig.w().isRecording());
    QVERIFY(rig.w().actRecordStart->isEnabled());
    QVERIFY(!rig.w().actRecordStop->isEnabled());
    QVERIFY(!showsMark(rig.w().YolDisplayEx1));
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 9);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    rig.grab();
    QCOMPARE(readRecordedFolder(folder).pageFiles.size(), 9);
}

// The writer fails while the window waits for a capture: the box comes once the wait is over,
// where it can take the user's click (inside the wait the input is held, and it never could).
void TestSetRecording::failureBoxWaitsForTheEndOfAWait() {
    FailingPageWriter* writer = nullptr;
    RecordingWindowRig rig([&] {
        auto failing = std::make_unique<FailingPageWriter>(1, QStringLiteral("No space left"));
        writer = failing.get();
        return failing;
    });
    rig.load(rig.rampSettings());
    QVERIFY(!rig.startRecordingIn("rec").isEmpty());
    QVERIFY(writer);
    QList<bool> insideAWait;
    rig.boxes.onShow = [&] { insideAWait.append(yol::insideWait()); };

    rig.grab();
    // The writer fails on the set's first file and tells the window; nothing here delivers that.
    for (int i = 0; i < 5000 && writer->writes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QVERIFY(insideAWait.isEmpty());
    rig.grab();  // its wait answers the window system, which brings the news in
    QTRY_COMPARE_WITH_TIMEOUT(insideAWait.size(), 1, TickWaitMs);

    QCOMPARE(insideAWait, QList<bool>{false});
    QCOMPARE(rig.boxes.texts(),
             QStringList{"記録を停止しました: 000001_ch1.bmp: No space left (3005)"});
    QVERIFY(!rig.w().isRecording());
}

void TestSetRecording::failureWhileTheQueueIsWrittenOut_data() {
    addEndingRows();
}

// The disk fills while the queue is written out at the recording's end: the user is told as at
// any failed write, by the box, or on stderr where the window goes and no box can come.
void TestSetRecording::failureWhileTheQueueIsWrittenOut() {
    QFETCH(QString, how);
    WriterGate gate;
    std::optional<GateFallback> fallback;
    RecordingWindowRig rig([&] {
        return std::make_unique<GatedPageWriter>(
            gate,
            std::make_unique<FailingPageWriter>(6, QStringLiteral("No space left on device")));
    });
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());
    rig.grab(5);
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, TickWaitMs);
    QMetaObject::invokeMethod(
        &rig.w(), [&] { gate.open(); }, Qt::QueuedConnection);
    fallback.emplace(gate);

    endRecording(rig, how);

    const QString reason = QStringLiteral("000002_ch2.bmp: No space left on device");
    if (how == "stop" || how == "reselect") {
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.texts(),
                                  QStringList{"記録を停止しました: " + reason + " (3005)"},
                                  TickWaitMs);
        QVERIFY(rig.w().actRecordStart->isEnabled());
    } else {
        QCOMPARE(rig.errorLines,
                 QStringList{"yolsample: recording stopped: " + reason + " (3005)"});
        QTest::qWait(50);
        QCOMPARE(rig.boxes.count(), 0);
    }
    QVERIFY(!rig.w().isRecording());
    QCOMPARE(timingMismatch(readRecordedFolder(folder), folder, 40, 24), QString());
}

void TestSetRecording::answersWhileTheQueueIsWritten_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("nothing else") << "stop" << false;
    QTest::newRow("a close request meanwhile") << "stop" << true;
    QTest::newRow("re-selection, a close request meanwhile") << "reselect" << true;
}

// "記録停止" or a re-selection with sets still queued behind a disk that takes its time: the window
// answers the window system meanwhile (here, what was posted to it opens the way to the disk), and
// every set is written, also when a close request comes in the meantime; the window then closes,
// and the settings dialog does not open over it.
void TestSetRecording::answersWhileTheQueueIsWritten() {
    QFETCH(QString, how);
    QFETCH(bool, closeMeanwhile);
    WriterGate gate;
    std::optional<GateFallback> fallback;
    RecordingWindowRig rig([&] { return std::make_unique<GatedPageWriter>(gate); });
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());
    rig.grab(3);
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, TickWaitMs);

    bool answered = false;
    QMetaObject::invokeMethod(
        &rig.w(),
        [&] {
            answered = true;
            if (closeMeanwhile)
                rig.w().close();
            gate.open();
        },
        Qt::QueuedConnection);
    fallback.emplace(gate);
    const int openings = rig.settingsDialog.openings();
    endRecording(rig, how);

    QVERIFY(answered);
    QCOMPARE(rig.settingsDialog.openings(), openings);
    QVERIFY(!rig.w().isRecording());
    QCOMPARE(rig.w().recordedSets(), 3);
    QCOMPARE(readRecordedFolder(folder).pageFiles.size(), 12);
    QCOMPARE(timingMismatch(readRecordedFolder(folder), folder, 40, 24), QString());
    if (closeMeanwhile)
        QTRY_VERIFY_WITH_TIMEOUT(!rig.w().isVisible(), TickWaitMs);
}

void TestSetRecording::answersWhileASetIsSaved_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing else") << "";
    QTest::newRow("a close request") << "close";
    QTest::newRow("SIGTERM") << "signal";
}

// A set that takes its time to save (four large pages as PNG, a slow share): the window answers
// meanwhile with the busy cursor, and the set is saved whole, also when a close request comes in
// the meantime (the window then closes) or a stop signal (the program ends once the set is saved).
void TestSetRecording::answersWhileASetIsSaved() {
    QFETCH(QString, meanwhile);
    WriterGate gate;
    std::thread opener;
    const auto joined = qScopeGuard([&] {
        if (opener.joinable())
            opener.join();
    });
    RecordingWindowRig rig;
    rig.saveSteps.write = [&gate, write = rig.saveSteps.write](const QImage& page,
                                                               const QString& path) {
        gate.waitOpen();
        write(page, path);
    };
    rig.load(rig.rampSettings());
    rig.setDialogs.bases = {{rig.dir.filePath("shot"), yol::PageFormat::Png}};
    const auto savedFiles = [&] {
        return QDir(rig.dir.path()).entryList({"shot_ch?.png"}, QDir::Files).size();
    };
    bool answered = false;
    bool busy = false;
    qsizetype savedAtTheEnd = -1;
    rig.setDialogs.whileOpen = [&] {
        QMetaObject::invokeMethod(
            &rig.w(),
            [&] {
                answered = true;
                busy = rig.busy.isShown();
                if (meanwhile == "close")
                    rig.w().close();
                if (meanwhile != "signal") {
                    gate.open();
                    return;
                }
                // The disk goes on a moment after the signal, which must wait for it.
                opener = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    gate.open();
                });
                rig.w().endBySignal(SIGTERM);
                savedAtTheEnd = savedFiles();
            },
            Qt::QueuedConnection);
    };
    const GateFallback fallback(gate);

    rig.w().actSaveSet->trigger();

    QVERIFY(answered);
    QVERIFY(busy);
    QCOMPARE(rig.busy.depth(), 0);
    QCOMPARE(rig.boxes.count(), 0);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(QImage(rig.dir.filePath(QStringLiteral("shot_ch%1.png").arg(k))).size(),
                 QSize(40, 24));
    if (meanwhile == "close")
        QTRY_VERIFY_WITH_TIMEOUT(!rig.w().isVisible(), TickWaitMs);
    if (meanwhile == "signal") {
        QCOMPARE(rig.exitStatus, 128 + SIGTERM);
        QCOMPARE(savedAtTheEnd, 4);
    }
}

void TestSetRecording::removedFolderStops() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());
    rig.grab(2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.w().recordedSets(), 2, TickWaitMs);

    QVERIFY(QDir(folder).removeRecursively());
    rig.grab();
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, TickWaitMs);

    QCOMPARE(rig.boxes.boxes().first().text,
             QStringLiteral("記録を停止しました: %1: %2 (3005)")
                 .arg(folder, QString::fromLocal8Bit(std::strerror(ENOENT))));
    QVERIFY(!rig.w().isRecording());
    QVERIFY(!QFileInfo::exists(folder));
}

// The writer held at its first set: 256 more wait in the queue, the rest are dropped and counted,
// and listed without files.
void TestSetRecording::fullQueueDropsAndCounts() {
    WriterGate gate;
    RecordingWindowRig rig([&gate] { return std::make_unique<GatedPageWriter>(gate); });
    const auto openGate = qScopeGuard([&] { gate.open(); });
    rig.load(rig.rampSettings());
    const QString folder = rig.startRecordingIn("rec");
    QVERIFY(!folder.isEmpty());
    rig.grab();
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, TickWaitMs);

    rig.grab(299);
    QCOMPARE(rig.w().droppedSets(), 43);
    QCOMPARE(rig.w().recordedSets(), 0);
    gate.open();
    rig.w().stopRecording();

    QCOMPARE(rig.w().recordedSets(), 257);
    QCOMPARE(rig.w().droppedSets(), 43);
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.rows.size(), 1200);
    QCOMPARE(recorded.pageFiles.size(), 4 * 257);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    QCOMPARE(recorded.rows.last().file, QString());
}

// The sync monitor's line follows the sets written and dropped, and goes with the recording.
void TestSetRecording::monitorShowsTheCounts() {
    WriterGate gate;
    RecordingWindowRig rig([&gate] { return std::make_unique<GatedPageWriter>(gate); });
    const auto openGate = qScopeGuard([&] { gate.open(); });
    rig.load(rig.rampSettings());
    rig.w().toggleSyncMonitor();
    yol::SyncMonitorWindow* monitor = rig.w().syncMonitorWindow();
    QVERIFY(monitor);
    rig.setDialogs.folders = {rig.dir.path()};
    rig.w().startRecording();
    rig.grab();
    QTRY_COMPARE_WITH_TIMEOUT(gate.arrived(), 1, TickWaitMs);
    rig.grab(260);

    monitor->refresh();
    QVERIFY(monitor->lblRecording->isVisibleTo(monitor));
    QCOMPARE(monitor->lblRecording->text(), QStringLiteral("記録 0 組 落ち 4 組"));
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(rig.w().recordedSets(), 257, TickWaitMs);
    monitor->refresh();
    QCOMPARE(monitor->lblRecording->text(), QStringLiteral("記録 257 組 落ち 4 組"));

    rig.w().stopRecording();
    monitor->refresh();
    QVERIFY(!monitor->lblRecording->isVisibleTo(monitor));
}

void TestSetRecording::folderThatCannotBeRecordedInto() {
    RecordingWindowRig rig;
    rig.load(rig.rampSettings());
    QFile other(rig.dir.filePath("timing.csv"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("notes\n");
    other.close();
    rig.setDialogs.folders = {rig.dir.path()};

    rig.w().startRecording();

    QCOMPARE(rig.boxes.boxes(),
             (QList<RecordedBox>{
                 {"記録を開始できませんでした: timing.csv: holds other lines than a timing file's "
                  "(3005)",
                  "エラー", MessageIcon::Warning}}));
    QVERIFY(!rig.w().isRecording());
    QVERIFY(rig.w().actRecordStart->isEnabled());
}

QTEST_MAIN(TestSetRecording)
#include "tst_setrecording.moc"
