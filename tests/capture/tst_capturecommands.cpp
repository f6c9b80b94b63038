// Grab, free-run and re-selection: what each shows, its states, and what a failing capture does.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <array>
#include <optional>

#include "MainWindowRig.h"
#include "RampCheck.h"

namespace {

constexpr int TickWaitMs = 5000;

// Copies of what the four panes show now.
std::array<QImage, 4> shownImages(const frmMain& w) {
    std::array<QImage, 4> result;
    for (int i = 0; i < 4; ++i)
        result[i] = w.panes()[i]->shownImage().copy();
    return result;
}

// Fails `operation` on `board` with `code`, or without a code when it is 0.
void inject(RecordingVideo& board, const QString& operation, int code) {
    if (code != 0)
        board.failOn(operation, code);
    else
        board.failWithoutCodeOn(operation);
}

QString paneMismatch(const frmMain& w, int channel, int64_t capture) {
    return rampMismatch(w.panes()[channel - 1]->shownImage(), channel, capture, RampState{});
}

}  // namespace

class TestCaptureCommands : public QObject {
    Q_OBJECT
private slots:
    void grab();
    void grabWithFailingBoard_data();
    void grabWithFailingBoard();
    void freerunStates_data();
    void freerunStates();
    void freerunCaptures();
    void failureDuringFreerun_data();
    void failureDuringFreerun();
    void reselectionDuringFreerun();
    void closingDuringFreerun();
    void noBoardCalledWhileClosed();
};

void TestCaptureCommands::grab() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    const qsizetype mark = rig.log.mark();

    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);

    QCOMPARE(rig.log.since(mark),
             (QStringList{"b1.GrabStart(YolImage2)", "b0.Grab(YolImage1)", "b1.GrabWait()"}));
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(paneMismatch(rig.w(), channel, 2), QString());
    // One frame on the internal trigger, in the pattern "0.00ms".
    QCOMPARE(rig.w().txtGrabTime->text(), QStringLiteral("25.00ms"));
    QCOMPARE(rig.boxes.count(), 0);
}

void TestCaptureCommands::grabWithFailingBoard_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");
    QTest::newRow("board 1's code") << 1 << "GrabWait" << 22 << "取込エラー発生 (22)"
                                    << "25.00ms";
    QTest::newRow("no board code") << 0 << "Grab" << 0 << "取込エラー発生 (-1)"
                                   << "0.00ms";
}

// The message names the code, the panes keep what they showed, and the time is still shown.
void TestCaptureCommands::grabWithFailingBoard() {
    QFETCH(int, board);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, time);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    const std::array<QImage, 4> before = shownImages(rig.w());
    inject(rig.board(board), operation, code);
    QString timeWhileBoxOpen;
    rig.boxes.onShow = [&] { timeWhileBoxOpen = rig.w().txtGrabTime->text(); };

    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);

    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().first(), (RecordedBox{text, "エラー", MessageIcon::Warning}));
    QCOMPARE(timeWhileBoxOpen, QStringLiteral("0ms"));
    QCOMPARE(rig.w().txtGrabTime->text(), time);
    QVERIFY(shownImages(rig.w()) == before);
}

void TestCaptureCommands::freerunStates_data() {
    QTest::addColumn<int>("presses");
    QTest::newRow("never pressed") << 0;
    QTest::newRow("started") << 1;
    QTest::newRow("stopped") << 2;
    QTest::newRow("started again") << 3;
}

// Running: "Stop", Grab and both lists locked, the timer at 10 ms; stopped: all back. The sliders
// stay usable in both states.
void TestCaptureCommands::freerunStates() {
    QFETCH(int, presses);
    MainWindowRig rig;
    rig.load(rig.rampSettings());

    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);

    const bool running = presses % 2 == 1;
    const frmMain& w = rig.w();
    QCOMPARE(w.intFreerunState, short(running ? 1 : 0));
    QCOMPARE(w.cmdFreerun->text(), running ? QStringLiteral("Stop") : QStringLiteral("Freerun"));
    QCOMPARE(w.Timer1.isActive(), running);
    if (running)
        QCOMPARE(w.Timer1.interval(), 10);
    QCOMPARE(w.cmdGrab->isEnabled(), !running);
    QCOMPARE(w.cboTrigger->isEnabled(), !running);
    QCOMPARE(w.cboImageType->isEnabled(), !running);
    QVERIFY(w.cmdFreerun->isEnabled());
    QVERIFY(w.sldExposure->isEnabled());
    QVERIFY(w.sldOffset->isEnabled());
    QVERIFY(w.sldBinLevel->isEnabled());
}

// Each tick captures, shows the time and redraws the panes; after Stop they show the last capture.
void TestCaptureCommands::freerunCaptures() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());

    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log.count("b0.Grab(YolImage1)") >= 3, TickWaitMs);
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);

    const qsizetype grabs = rig.log.count("b0.Grab(YolImage1)");
    // Set-up's first capture waited on board 1 once besides; every tick waits on it once.
    QCOMPARE(rig.log.count("b1.GrabWait()"), 1 + grabs);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(paneMismatch(rig.w(), channel, 1 + grabs), QString());
    QCOMPARE(rig.w().txtGrabTime->text(), QStringLiteral("25.00ms"));
    QCOMPARE(rig.boxes.count(), 0);
}

void TestCaptureCommands::failureDuringFreerun_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("board0Captured");
    QTest::newRow("board 1's code") << 1 << "GrabWait" << 22 << "取込エラー発生 (22)"
                                    << "25.00ms" << true;
    QTest::newRow("no board code") << 0 << "Grab" << 0 << "取込エラー発生 (-1)"
                                   << "0.00ms" << false;
}

// One message, no tick while it is open (the timer still runs meanwhile), none after it; the panes
// are redrawn from the images as the failed capture left them, and "Stop" stays until pressed.
void TestCaptureCommands::failureDuringFreerun() {
    QFETCH(int, board);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, time);
    QFETCH(bool, board0Captured);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log.count("b0.Grab(YolImage1)") >= 2, TickWaitMs);

    const int64_t lastGood = 1 + rig.log.count("b0.Grab(YolImage1)");
    inject(rig.board(board), operation, code);
    // The box stays "open" for several timer intervals while the event loop runs.
    qsizetype callsWhenShown = -1;
    qsizetype callsWhenClosed = -1;
    bool timerEnabledMeanwhile = false;
    QString timeWhileBoxOpen;
    rig.boxes.onShow = [&] {
        timeWhileBoxOpen = rig.w().txtGrabTime->text();
        callsWhenShown = rig.log.mark();
        QTest::qWait(60);
        timerEnabledMeanwhile = rig.w().Timer1.isActive();
        callsWhenClosed = rig.log.mark();
    };
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, TickWaitMs);

    QCOMPARE(rig.boxes.boxes().first(), (RecordedBox{text, "エラー", MessageIcon::Warning}));
    QVERIFY(timerEnabledMeanwhile);
    QCOMPARE(callsWhenClosed, callsWhenShown);
    QVERIFY(!rig.w().Timer1.isActive());
    // Another few timer intervals: a tick still queued must not run either.
    const qsizetype callsAfter = rig.log.mark();
    QTest::qWait(50);
    QCOMPARE(rig.log.mark(), callsAfter);
    QCOMPARE(rig.boxes.count(), 1);

    // A tick shows its time before the message, unlike Grab.
    QCOMPARE(timeWhileBoxOpen, time);
    QCOMPARE(rig.w().txtGrabTime->text(), time);
    const int64_t board0Shows = board0Captured ? lastGood + 1 : lastGood;
    QCOMPARE(paneMismatch(rig.w(), 1, board0Shows), QString());
    QCOMPARE(paneMismatch(rig.w(), 2, board0Shows), QString());
    QCOMPARE(paneMismatch(rig.w(), 3, lastGood), QString());
    QCOMPARE(paneMismatch(rig.w(), 4, lastGood), QString());

    QCOMPARE(rig.w().intFreerunState, short(1));
    QCOMPARE(rig.w().cmdFreerun->text(), QStringLiteral("Stop"));
    QVERIFY(!rig.w().cmdGrab->isEnabled());
    QVERIFY(!rig.w().cboTrigger->isEnabled());
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QCOMPARE(rig.w().intFreerunState, short(0));
    QCOMPARE(rig.w().cmdFreerun->text(), QStringLiteral("Freerun"));
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QVERIFY(rig.w().cboTrigger->isEnabled());
}

// Re-selection leaves free-run before the dialog opens; a new set-up that fails leaves both
// commands disabled with the caption "Freerun".
void TestCaptureCommands::reselectionDuringFreerun() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log.count("b0.Grab(YolImage1)") >= 1, TickWaitMs);

    std::optional<bool> tickingDuringDialog;
    rig.settingsDialog.whileOpen = [&] { tickingDuringDialog = rig.w().Timer1.isActive(); };
    rig.settingsDialog.choice = rig.rampSettings("[Board0]\nOpenError=9\n", "bad.ini");
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);

    QCOMPARE(tickingDuringDialog, std::optional<bool>(false));
    QCOMPARE(rig.boxes.texts(),
             QStringList{"ビデオデバイスのオープンに失敗しました(ボード0)｡ (9)"});
    QCOMPARE(rig.w().intFreerunState, short(0));
    QCOMPARE(rig.w().cmdFreerun->text(), QStringLiteral("Freerun"));
    QVERIFY(!rig.w().Timer1.isActive());
    QVERIFY(!rig.w().blnVideoOpen);
    QVERIFY(!rig.w().cmdGrab->isEnabled());
    QVERIFY(!rig.w().cmdFreerun->isEnabled());
    QVERIFY(rig.w().cboTrigger->isEnabled());
    QVERIFY(rig.w().cboImageType->isEnabled());
}

// Closing during free-run stops the ticks before it closes both boards.
void TestCaptureCommands::closingDuringFreerun() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QTest::mouseClick(rig.w().cmdFreerun, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log.count("b0.Grab(YolImage1)") >= 1, TickWaitMs);
    const qsizetype mark = rig.log.mark();

    rig.w().close();
    QCoreApplication::processEvents();

    QVERIFY(!rig.w().Timer1.isActive());
    QCOMPARE(rig.log.since(mark), (QStringList{"b0.Close()", "b1.Close()"}));
}

// With the boards closed after a failed re-selection, a tick reaches no board and shows nothing.
void TestCaptureCommands::noBoardCalledWhileClosed() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    rig.settingsDialog.choice = rig.rampSettings("[Board1]\nOpenError=8\n", "bad.ini");
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QVERIFY(!rig.w().blnVideoOpen);
    const qsizetype mark = rig.log.mark();

    // The tick's own gate: the button is disabled now, so its handler is run directly.
    QSignalSpy ticks(&rig.w().Timer1, &TickTimer::timeout);
    rig.w().cmdFreerun_Click();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, TickWaitMs);

    QCOMPARE(rig.log.since(mark), QStringList());
    QCOMPARE(rig.w().txtGrabTime->text(), QStringLiteral("0ms"));
    QCOMPARE(rig.boxes.count(), 1);
}

QTEST_MAIN(TestCaptureCommands)
#include "tst_capturecommands.moc"
