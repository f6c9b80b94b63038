// Faults in the middle of work on the simulated rig: captures that start failing, a trigger that
// stops coming, a settings file gone at re-selection, a save folder gone before the write, and the
// window closed during free-run or during a save dialog.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "ErrorCodes.h"
#include "MainWindowRig.h"
#include "RampCheck.h"

namespace {

constexpr int TickWaitMs = 5000;
// Ten timer intervals: long enough for any tick still due or queued to have run.
constexpr int LoopRunsOnMs = 100;

const RecordedBox SaveFailed{QStringLiteral("保存に失敗しました"), QStringLiteral("保存失敗"),
                             MessageIcon::Warning};

RecordedBox captureError(int32_t code) {
    return {QStringLiteral("取込エラー発生 (%1)").arg(code), QStringLiteral("エラー"),
            MessageIcon::Warning};
}

qsizetype grabs(const MainWindowRig& rig) {
    return rig.log.count("b0.Grab(YolImage1)");
}

void startFreerun(MainWindowRig& rig, qsizetype ticks) {
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(grabs(rig) >= ticks, TickWaitMs);
}

// The board calls made while the event loop runs on for a while.
QStringList callsWhileLoopRunsOn(const MainWindowRig& rig) {
    const qsizetype mark = rig.log.mark();
    QTest::qWait(LoopRunsOnMs);
    return rig.log.since(mark);
}

// A real box runs the event loop while it is open, so ticks fall due meanwhile.
void keepBoxesOpenForAWhile(MainWindowRig& rig) {
    rig.boxes.onShow = [] { QTest::qWait(LoopRunsOnMs / 2); };
}

QString paneMismatch(const frmMain& w, int channel, int64_t capture) {
    return rampMismatch(w.panes()[channel - 1]->shownImage(), channel, capture, RampState{});
}

// Every file and folder below `root`, relative to it, hidden ones included.
QStringList entriesBelow(const QString& root) {
    QStringList result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(root).relativeFilePath(it.next()));
    result.sort();
    return result;
}

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void capturesStartFailingDuringFreerun();
    void triggerStopsDuringFreerun();
    void settingsFileGoneAtReselection();
    void saveFolderGoneBeforeTheWrite();
    void closedDuringFreerun();
    void closedDuringSaveDialog();
    void closedDuringSetUp_data();
    void closedDuringSetUp();
};

// One message, no capture after the failing one, and afterwards each command works as before: Grab
// reports the board's fault again, and opening the file again starts the board's count afresh.
void TestFaults::capturesStartFailingDuringFreerun() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("GrabError=7300\nGrabErrorFrom=5\n"));
    QVERIFY(rig.w().blnVideoOpen);
    keepBoxesOpenForAWhile(rig);

    startFreerun(rig, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, TickWaitMs);
    QCOMPARE(rig.boxes.boxes().first(), captureError(7300));
    // Set-up made capture 1; ticks made 2 to 4, and 5 failed.
    QCOMPARE(grabs(rig), 4);
    QCOMPARE(callsWhileLoopRunsOn(rig), QStringList());
    QCOMPARE(rig.boxes.count(), 1);

    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.boxes.boxes(), (QList<RecordedBox>{captureError(7300), captureError(7300)}));

    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QVERIFY(rig.w().blnVideoOpen);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QVERIFY(rig.w().cmdFreerun->isEnabled());
    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.boxes.count(), 2);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(paneMismatch(rig.w(), channel, 2), QString());
}

// Board 0 stops sending the sync pulse that board 1 starts on: the next tick's capture gives up
// after the boards' own time-out, the tick shows that time and the time-out code, and ticks stop.
void TestFaults::triggerStopsDuringFreerun() {
    constexpr int GrabTimeout = 300;
    MainWindowRig rig;
    rig.load(rig.rampSettings("GrabTimeout=" + QByteArray::number(GrabTimeout) + "\n"));
    QVERIFY(rig.w().blnVideoOpen);
    keepBoxesOpenForAWhile(rig);
    std::optional<double> shownAt;
    QString timeWhileBoxOpen;
    const auto pump = rig.boxes.onShow;
    rig.boxes.onShow = [&] {
        shownAt = rig.clock.nowMs();
        timeWhileBoxOpen = rig.w().txtGrabTime->text();
        pump();
    };
    startFreerun(rig, 2);

    // Between two ticks: the next one starts at this very moment of the rig's clock.
    rig.board(0).SetSyncMode(0);
    const double cutAt = rig.clock.nowMs();
    const qsizetype grabsBefore = grabs(rig);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, TickWaitMs);

    QCOMPARE(rig.boxes.boxes().first(), captureError(yol::err::GrabTimeout));
    QCOMPARE(grabs(rig), grabsBefore + 1);
    QVERIFY(shownAt.has_value());
    QCOMPARE(*shownAt - cutAt, double(GrabTimeout));
    QCOMPARE(timeWhileBoxOpen, QStringLiteral("%1.00ms").arg(GrabTimeout));
    QCOMPARE(callsWhileLoopRunsOn(rig), QStringList());
    QVERIFY(!rig.w().Timer1.isActive());
    QCOMPARE(rig.boxes.count(), 1);
}

// The file chosen before is gone when re-selection (its close box) opens it again during
// free-run: both boards are closed first, board 0's open reports the missing file, and nothing
// reaches a board until a good file is chosen, which works as at start.
void TestFaults::settingsFileGoneAtReselection() {
    MainWindowRig rig;
    const QString path = rig.rampSettings();
    rig.load(path);
    startFreerun(rig, 1);
    QVERIFY(QFile::remove(path));
    rig.settingsDialog.choice.clear();
    const qsizetype mark = rig.log.mark();

    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);

    QCOMPARE(rig.log.since(mark),
             (QStringList{"b0.Close()", "b1.Close()", "b0.VideoConfFile(" + path + ")",
                          "b1.VideoConfFile(" + path + ")", "b0.Open()", "b0.GetLastError()"}));
    const QString missing = QStringLiteral("ビデオデバイスのオープンに失敗しました(ボード0)｡ (%1)")
                                .arg(yol::err::SettingsFileMissing);
    QCOMPARE(rig.boxes.boxes(),
             (QList<RecordedBox>{{missing, QStringLiteral("エラー"), MessageIcon::Warning}}));
    QVERIFY(!rig.w().blnVideoOpen);
    QVERIFY(!rig.w().cmdGrab->isEnabled());
    QVERIFY(!rig.w().cmdFreerun->isEnabled());
    QCOMPARE(rig.w().cmdFreerun->text(), QStringLiteral("Freerun"));
    QCOMPARE(callsWhileLoopRunsOn(rig), QStringList());

    rig.settingsDialog.choice = rig.rampSettings({}, "another.ini");
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QVERIFY(rig.w().blnVideoOpen);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.boxes.count(), 1);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(paneMismatch(rig.w(), channel, 2), QString());
}

// The second channel's folder is removed while its dialog is open: one failure message, no further
// dialog, the first channel's file intact, and no partial or temporary file anywhere.
void TestFaults::saveFolderGoneBeforeTheWrite() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir("kept"));
    QVERIFY(QDir(out.path()).mkdir("gone"));
    rig.saveDialog.setAnswers({out.filePath("kept/ch1.bmp"), out.filePath("gone/ch2.bmp"),
                               out.filePath("kept/ch3.bmp"), out.filePath("kept/ch4.bmp")});
    bool removed = false;
    rig.saveDialog.whileOpen = [&](int showing) {
        if (showing == 1)
            removed = QDir(out.filePath("gone")).removeRecursively();
    };
    const QStringList programFolderBefore = entriesBelow(rig.dir.path());

    QTest::mouseClick(rig.w().cmdSaveImage, Qt::LeftButton);

    QVERIFY(removed);
    QCOMPARE(rig.boxes.boxes(), QList<RecordedBox>{SaveFailed});
    QCOMPARE(rig.saveDialog.showings().size(), 2);
    QCOMPARE(entriesBelow(out.path()), (QStringList{"kept", "kept/ch1.bmp"}));
    QCOMPARE(entriesBelow(rig.dir.path()), programFolderBefore);
    const QImage written = QImageReader(out.filePath("kept/ch1.bmp")).read();
    QCOMPARE(rampMismatch(written.convertToFormat(QImage::Format_Grayscale8), 1, 1, RampState{}),
             QString());
}

// Closing between two ticks: the boards are closed and nothing reaches them afterwards while the
// event loop runs on; the window then goes away cleanly.
void TestFaults::closedDuringFreerun() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    startFreerun(rig, 2);
    const qsizetype mark = rig.log.mark();

    rig.w().close();
    QTest::qWait(LoopRunsOnMs);

    QCOMPARE(rig.log.since(mark), (QStringList{"b0.Close()", "b1.Close()"}));
    QVERIFY(!rig.board(0).isOpen());
    QVERIFY(!rig.board(1).isOpen());
    QCOMPARE(rig.boxes.count(), 0);
    rig.window.reset();
}

// Closing while a save dialog is open during free-run: no tick after the close began, the save
// command ends with that dialog and writes nothing, and the window then goes away cleanly.
void TestFaults::closedDuringSaveDialog() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    startFreerun(rig, 1);
    QTemporaryDir out;
    rig.saveDialog.setAnswers({out.filePath("ch1.bmp"), out.filePath("ch2.bmp"),
                               out.filePath("ch3.bmp"), out.filePath("ch4.bmp")});
    std::optional<qsizetype> closeBegan;
    rig.saveDialog.whileOpen = [&](int showing) {
        if (showing != 0)
            return;
        // Ticks go on while the dialog is open, until the close.
        const qsizetype ticksBefore = grabs(rig);
        QTRY_VERIFY_WITH_TIMEOUT(grabs(rig) >= ticksBefore + 2, TickWaitMs);
        closeBegan = rig.log.mark();
        rig.w().close();
        QTest::qWait(LoopRunsOnMs);
    };

    QTest::mouseClick(rig.w().cmdSaveImage, Qt::LeftButton);
    QTest::qWait(LoopRunsOnMs);

    QVERIFY(closeBegan.has_value());
    QCOMPARE(rig.log.since(*closeBegan), (QStringList{"b0.Close()", "b1.Close()"}));
    QCOMPARE(rig.saveDialog.showings().size(), 1);
    QCOMPARE(entriesBelow(out.path()), QStringList());
    QCOMPARE(rig.boxes.count(), 0);
    rig.window.reset();
}

// Closing while set-up waits on the user — the re-selection dialog, or the first capture's time-out
// box — ends set-up there: no board is opened, set up or captured after the close began.
void TestFaults::closedDuringSetUp_data() {
    QTest::addColumn<bool>("inTimeoutBox");
    QTest::newRow("settings dialog") << false;
    QTest::newRow("time-out box") << true;
}

void TestFaults::closedDuringSetUp() {
    QFETCH(bool, inTimeoutBox);
    MainWindowRig rig;
    const QString good = rig.rampSettings();
    rig.load(good);
    QVERIFY(rig.w().blnVideoOpen);
    std::optional<qsizetype> closeBegan;
    const auto closeNow = [&] {
        if (closeBegan)
            return;
        closeBegan = rig.log.mark();
        rig.w().close();
    };
    if (inTimeoutBox) {
        rig.settingsDialog.choice = rig.rampSettings("[Board1]\nSync=0\n", "nosync.ini");
        rig.boxes.onShow = closeNow;
    } else {
        rig.settingsDialog.whileOpen = closeNow;
    }

    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QTest::qWait(LoopRunsOnMs);

    QVERIFY(closeBegan.has_value());
    const QStringList after = rig.log.since(*closeBegan);
    for (const QString& call : after)
        QVERIFY2(!call.contains("Open") && !call.contains(".Set") && !call.contains("GrabStart"),
                 qPrintable(call));
    QVERIFY(!rig.w().blnVideoOpen);
    QCOMPARE(rig.boxes.count(), inTimeoutBox ? 1 : 0);
    rig.window.reset();
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
