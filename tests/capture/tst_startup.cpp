// The main window's opening, board set-up with its messages, re-selection and closing.
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <optional>

#include "ListTexts.h"
#include "MainWindowRig.h"
#include "RampCheck.h"

namespace {

// The calls of a set-up with settings file `path`, GrabBusy polls left out, up to the end of
// `stage`: "board 0 opened", "board 1 opened", "four channels", "board 0's frame" or "first
// capture".
QStringList setUpCalls(const QString& path, const QString& stage) {
    // Board 1 is started before board 0 because it gets its trigger over the sync cable and has to
    // be waiting by then. The waits then run in board order.
    const QStringList all = {
        "b0.VideoConfFile(" + path + ")",
        "b1.VideoConfFile(" + path + ")",
        "b0.Open()",
        "b0.GetLastError()",
        "b1.Open()",
        "b1.GetLastError()",
        "b0.SetChannelMode(2)",
        "b0.SetSyncMode(2)",
        "b0.SetTriggerMode(1)",
        "b1.SetChannelMode(2)",
        "b1.SetSyncMode(1)",
        "b1.SetTriggerMode(2)",
        "b0.GetLastError()",
        "b1.GetLastError()",
        "b0.SetupImage(YolImage1)",
        "b1.SetupImage(YolImage2)",
        "b1.GrabStart(YolImage2)",
        "b0.GrabStart(YolImage1)",
        "b0.GrabWait()",
        "b1.GrabWait()",
    };
    // Each number counts the calls from the top of the list. "board 0 opened" is 4: two
    // VideoConfFile calls, then Open and GetLastError of board 0; "board 0's frame" is 19 and
    // leaves out only board 1's GrabWait.
    const QHash<QString, int> ends = {{"board 0 opened", 4},
                                      {"board 1 opened", 6},
                                      {"four channels", 14},
                                      {"board 0's frame", 19},
                                      {"first capture", 20}};
    // An unknown stage gives 0 and so an empty list, which makes a misspelt name fail the
    // comparison with the logged calls.
    return all.mid(0, ends.value(stage, 0));
}

// What a successful set-up does after its first capture: the two lists' handlers and the reads,
// board 1's level last.
const QStringList fillCalls = {
    "b0.SetTriggerMode(1)",     "b1.SetTriggerMode(2)",     "b0.GetExposure()",
    "b0.GetOffset()",           "b0.SetBinarizeMode(0)",    "b1.SetBinarizeMode(0)",
    "b0.SetupImage(YolImage1)", "b1.SetupImage(YolImage2)", "b0.GetBinarizeLevel()",
    "b1.GetBinarizeLevel()",
};

// A copy of the states at one moment, so that they can be taken while the settings dialog is open
// and checked after it has closed.
struct CommandStates {
    bool grab;
    bool freerun;
    bool videoOpen;
};

CommandStates commandStates(const frmMain& w) {
    return {w.cmdGrab->isEnabled(), w.cmdFreerun->isEnabled(), w.blnVideoOpen};
}

}  // namespace

// Runs the main window on simulated boards through MainWindowRig. load() opens the window and has
// the settings dialog answer the given path, where an empty one stands for the close box. The rig
// logs the board calls and records the message boxes, and most tests compare these logs exactly,
// so a changed order of calls fails even if the window ends up looking right.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void layoutValuesBeforeSetUp_data();
    void layoutValuesBeforeSetUp();
    void commandsDisabledUntilSetUpSucceeds();
    void noFileChosen();
    void failedSetUp_data();
    void failedSetUp();
    void firstCaptureTimesOut();
    void successfulSetUp();
    void settingsReadBack_data();
    void settingsReadBack();
    void reselection_data();
    void reselection();
    void closingClosesOpenBoards();
};

void TestStartup::layoutValuesBeforeSetUp_data() {
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("text");
    // These texts have no leading space. After a set-up the offset and exposure boxes show " 0"
    // and " 5" instead, so the two sources can be told apart.
    QTest::newRow("offset") << "sldOffset"
                            << "txtOffset" << -512 << 511 << 0 << 32 << "0";
    QTest::newRow("exposure") << "sldExposure"
                              << "txtExposure" << 1 << 250 << 5 << 10 << "5";
    QTest::newRow("level") << "sldBinLevel"
                           << "txtBinLevel" << 0 << 255 << 128 << 32 << "128";
}

// Until a set-up succeeds the sliders keep the layout's values and the lists stay empty.
void TestStartup::layoutValuesBeforeSetUp() {
    QFETCH(QString, slider);
    QFETCH(QString, box);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, tick);
    QFETCH(QString, text);
    MainWindowRig rig;
    // With no file chosen no board is set up, and what the widgets hold comes from the layout
    // alone.
    rig.load(QString());
    const auto* s = rig.w().findChild<QSlider*>(slider);
    const auto* t = rig.w().findChild<QLineEdit*>(box);
    QVERIFY(s && t);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->value(), value);
    QCOMPARE(s->tickInterval(), tick);
    QCOMPARE(s->singleStep(), 1);
    QCOMPARE(s->pageStep(), 5);
    QCOMPARE(t->text(), text);
    QVERIFY(t->isReadOnly());
    QCOMPARE(rig.w().cboTrigger->count(), 0);
    QCOMPARE(rig.w().cboImageType->count(), 0);
    QCOMPARE(rig.w().txtGrabTime->text(), QStringLiteral("0ms"));
}

void TestStartup::commandsDisabledUntilSetUpSucceeds() {
    MainWindowRig rig;
    // Stays empty if the dialog never opens, so the test can tell that from commands found
    // disabled.
    std::optional<CommandStates> duringDialog;
    // Has to be set before load(), which is what opens the dialog.
    rig.settingsDialog.whileOpen = [&] {
        // The main window is already on the screen behind the dialog. A failure here leaves only
        // the lambda; duringDialog then stays empty and has_value() below stops the test.
        QVERIFY(rig.w().isVisible());
        duringDialog = commandStates(rig.w());
    };
    rig.load(rig.rampSettings());

    QVERIFY(duringDialog.has_value());
    QVERIFY(!duringDialog->grab);
    QVERIFY(!duringDialog->freerun);
    QVERIFY(!duringDialog->videoOpen);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QVERIFY(rig.w().cmdFreerun->isEnabled());
}

void TestStartup::noFileChosen() {
    MainWindowRig rig;
    rig.load(QString());

    // The dialog is not offered again after it was closed without a choice.
    QCOMPARE(rig.settingsDialog.openings(), 1);
    QVERIFY(rig.w().strConfFilePath.isEmpty());
    QVERIFY(!rig.w().blnVideoOpen);
    QVERIFY(!rig.w().cmdGrab->isEnabled());
    QVERIFY(!rig.w().cmdFreerun->isEnabled());
    QCOMPARE(rig.log.calls(), QStringList());
    QCOMPARE(rig.boxes.count(), 0);
    for (YolDisplayEx* pane : rig.w().panes())
        QVERIFY(pane->shownImage().isNull());
    // Both images have their two pages even though no board was set up.
    QCOMPARE(rig.w().YolImage1.PageCount(), 2);
    QCOMPARE(rig.w().YolImage2.PageCount(), 2);

    // Boards that were never opened must not be closed: the log stays empty.
    rig.w().close();
    QCOMPARE(rig.log.calls(), QStringList());
    QCOMPARE(rig.boxes.count(), 0);
}

// The settings text makes a simulated board fail at a chosen step. "stage" names the part of the
// normal sequence that still runs, and "failurePath" lists the calls that follow the failure.
void TestStartup::failedSetUp_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QStringList>("failurePath");

    const MessageIcon warning = MessageIcon::Warning;
    // No failure path is needed for the opening errors, since the normal sequence already ends
    // with the GetLastError call that supplies the number in the message.
    QTest::newRow("board 0 does not open")
        << QByteArray("[Board0]\nOpenError=1234\n")
        << "ビデオデバイスのオープンに失敗しました(ボード0)｡ (1234)"
        << "エラー" << warning << "board 0 opened" << QStringList();
    QTest::newRow("board 1 does not open")
        << QByteArray("[Board1]\nOpenError=-77\n")
        << "ビデオデバイスのオープンに失敗しました(ボード1)｡ (-77)"
        << "エラー" << warning << "board 1 opened" << QStringList();
    // Both boards' codes are read before the one message.
    QTest::newRow("four channels refused by board 0")
        << QByteArray("[Board0]\nSetupError=55\n") << "4ch同時取り込み設定に失敗しました。"
        << QString() << MessageIcon::None << "four channels" << QStringList();
    QTest::newRow("four channels refused by board 1")
        << QByteArray("[Board1]\nSetupError=56\n") << "4ch同時取り込み設定に失敗しました。"
        << QString() << MessageIcon::None << "four channels" << QStringList();
    // Board 0's wait fails, so board 1 is not waited for. Board 0 has a code, 4321, and board 1 is
    // not asked for one; in the last row board 0 has none, so board 1 is asked too and its 2003 is
    // shown. Both boards are aborted in either case.
    QTest::newRow("first capture fails")
        << QByteArray("[Board0]\nGrabError=4321\n") << "ビデオの取込に失敗しました｡ (4321)"
        << "エラー" << warning << "board 0's frame"
        << QStringList{"b0.GetLastError()", "b0.GrabAbort()", "b1.GrabAbort()"};
    // Board 1 gives up on its trigger before the 5000 ms of the first capture have passed: that is
    // a failed capture, not a success with two black panes.
    QTest::newRow("board 1 never triggered, shorter time-out")
        << QByteArray("Sync=0\nGrabTimeout=300\n") << "ビデオの取込に失敗しました｡ (2003)"
        << "エラー" << warning << "first capture"
        << QStringList{"b0.GetLastError()", "b1.GetLastError()", "b0.GrabAbort()",
                       "b1.GrabAbort()"};
}

// Each set-up message, the calls up to the failing step and none after it; the failed set-up
// leaves the boards unused, and the window's close does not close boards it left open.
void TestStartup::failedSetUp() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, stage);
    QFETCH(QStringList, failurePath);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(MessageIcon, icon);
    MainWindowRig rig;
    const QString path = rig.rampSettings(settings);
    rig.load(path);

    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().first(), (RecordedBox{text, title, icon}));
    // GrabBusy is left out because the number of polls depends on how long the capture takes.
    QCOMPARE(rig.log.without({"GrabBusy"}), setUpCalls(path, stage) + failurePath);
    QVERIFY(!rig.w().blnVideoOpen);
    QVERIFY(!rig.w().cmdGrab->isEnabled());
    QVERIFY(!rig.w().cmdFreerun->isEnabled());
    QCOMPARE(rig.w().cboTrigger->count(), 0);
    QCOMPARE(rig.w().cboImageType->count(), 0);

    // Separates the calls made by closing the window from those of the failed set-up.
    const qsizetype mark = rig.log.mark();
    rig.w().close();
    QCOMPARE(rig.log.since(mark), QStringList());
    QCOMPARE(rig.boxes.count(), 1);
}

// Without the sync cable board 1 gets no trigger: the first capture times out after a little more
// than 5000 ms, and set-up goes on as after a good capture.
void TestStartup::firstCaptureTimesOut() {
    MainWindowRig rig;
    // Times are read from the rig's clock, so the delays add up to an exact value: 200 + 500 +
    // 5010 = 5710 ms. The last poll is at 5010 because 5000 is not yet more than the limit.
    const double start = rig.clock.nowMs();
    double shownAt = 0;
    QStringList callsBeforeBox;
    // Takes the time and the calls at the moment the box appears, which splits the log into what
    // came before the message and what came after.
    rig.boxes.onShow = [&] {
        shownAt = rig.clock.nowMs();
        callsBeforeBox = rig.log.calls();
    };
    rig.load(rig.rampSettings("Sync=0\n"));

    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().first(),
             (RecordedBox{"Timeout発生", "取り込みエラー", MessageIcon::Warning}));
    // 200 and 500 ms of set-up, then polls every 10 ms until more than 5000 ms have passed.
    QCOMPARE(shownAt - start, 200.0 + 500.0 + 5010.0);
    // Both boards are already stopped when the user sees the message.
    QCOMPARE(callsBeforeBox.mid(callsBeforeBox.size() - 2),
             (QStringList{"b0.GrabAbort()", "b1.GrabAbort()"}));
    // The number of calls before the box serves as the mark. value(0) gives an empty string if
    // nothing follows, so the comparison fails instead of reading past the end.
    QCOMPARE(rig.log.since(callsBeforeBox.size()).value(0), QStringLiteral("b0.GrabWait()"));
    QVERIFY(rig.w().blnVideoOpen);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QVERIFY(rig.w().cmdFreerun->isEnabled());
    QCOMPARE(rig.w().cboTrigger->count(), 2);
    QCOMPARE(rig.w().cboImageType->count(), 2);
}

void TestStartup::successfulSetUp() {
    MainWindowRig rig;
    const QString path = rig.rampSettings();
    rig.load(path);

    // Compares the texts rather than a count, so a failure prints the message that was not
    // expected.
    QCOMPARE(rig.boxes.texts(), QStringList());
    QCOMPARE(rig.log.without({"GrabBusy"}), setUpCalls(path, "first capture") + fillCalls);
    QCOMPARE(rig.w().strConfFilePath, path);
    QVERIFY(rig.w().blnVideoOpen);
    QCOMPARE(itemTexts(*rig.w().cboTrigger), (QStringList{"内部トリガ(SW)", "外部トリガ(Ext)"}));
    QCOMPARE(rig.w().cboTrigger->currentIndex(), 0);
    QCOMPARE(itemTexts(*rig.w().cboImageType), (QStringList{"無し", "1画素1bitで2値化"}));
    QCOMPARE(rig.w().cboImageType->currentIndex(), 0);
    // Entry 0 of the trigger list is the internal trigger, yet only board 0 runs on mode 1; board
    // 1 keeps mode 2, as in the set-up calls.
    QCOMPARE(rig.board(0).params().triggerMode, 1);
    QCOMPARE(rig.board(1).params().triggerMode, 2);
    // The first capture is shown, but its time is not.
    QCOMPARE(rig.w().txtGrabTime->text(), QStringLiteral("0ms"));
    for (int channel = 1; channel <= 4; ++channel) {
        const QImage& shown = rig.w().panes()[channel - 1]->shownImage();
        // rampMismatch() gives an empty string when the picture is the expected one, otherwise a
        // text that the failure prints.
        QCOMPARE(rampMismatch(shown, channel, 1, RampState{}), QString());
    }
}

// The exposure is set in microseconds and shown in milliseconds. The box keeps the fraction while
// the slider takes whole numbers. Positive exposures and offsets get a leading space where a minus
// sign would stand; the level does not.
void TestStartup::settingsReadBack_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("exposureSlider");
    QTest::addColumn<QString>("exposureText");
    QTest::addColumn<int>("offsetSlider");
    QTest::addColumn<QString>("offsetText");
    QTest::addColumn<int>("levelSlider");
    QTest::addColumn<QString>("levelText");
    QTest::newRow("5 ms") << QByteArray("Exposure=5000\n") << 5 << " 5" << 0 << " 0" << 128
                          << "128";
    // A half goes to the even neighbour: 5.5 becomes 6 here, and 4.5 becomes 4 in the next row.
    QTest::newRow("5.5 ms rounds up") << QByteArray("Exposure=5500\nOffset=-12\nBinarizeLevel=0\n")
                                      << 6 << " 5.5" << -12 << "-12" << 0 << "0";
    QTest::newRow("4.5 ms rounds down")
        << QByteArray("Exposure=4500\nOffset=511\nBinarizeLevel=255\n") << 4 << " 4.5" << 511
        << " 511" << 255 << "255";
    // 0.5 would round to 0, but the slider's minimum is 1, so it stops there. The box shows the
    // true value, without a zero before the point.
    QTest::newRow("below a millisecond") << QByteArray("Exposure=500\nOffset=-512\n") << 1 << " .5"
                                         << -512 << "-512" << 128 << "128";
}

// The sliders and their boxes take board 0's values; setting them runs none of their handlers.
void TestStartup::settingsReadBack() {
    QFETCH(QByteArray, settings);
    QFETCH(int, exposureSlider);
    QFETCH(QString, exposureText);
    QFETCH(int, offsetSlider);
    QFETCH(QString, offsetText);
    QFETCH(int, levelSlider);
    QFETCH(QString, levelText);
    MainWindowRig rig;
    rig.load(rig.rampSettings(settings));

    QVERIFY(rig.w().blnVideoOpen);
    QCOMPARE(rig.w().sldExposure->value(), exposureSlider);
    QCOMPARE(rig.w().txtExposure->text(), exposureText);
    QCOMPARE(rig.w().sldOffset->value(), offsetSlider);
    QCOMPARE(rig.w().txtOffset->text(), offsetText);
    QCOMPARE(rig.w().sldBinLevel->value(), levelSlider);
    QCOMPARE(rig.w().txtBinLevel->text(), levelText);
    // Moving a slider would normally run its handler and write the value back to the board. A
    // rounded exposure would then replace the real one, for example 6 ms for 5.5 ms.
    QCOMPARE(rig.log.only({"SetExposure", "SetOffset", "SetBinarizeLevel"}), QStringList());
    QCOMPARE(rig.boxes.count(), 0);
}

void TestStartup::reselection_data() {
    QTest::addColumn<bool>("chooseAnother");
    QTest::newRow("another file") << true;
    QTest::newRow("close box keeps the earlier file") << false;
}

// Re-selection closes both open boards first, keeps the commands disabled while the dialog is
// open, and sets the boards up again with the file the dialog answers.
void TestStartup::reselection() {
    QFETCH(bool, chooseAnother);
    MainWindowRig rig;
    const QString first = rig.rampSettings();
    // Has a file name of its own, so the first file remains and the path in the log tells which of
    // the two was used.
    const QString second = rig.rampSettings("Exposure=6000\n", "second.ini");
    rig.load(first);
    QVERIFY(rig.w().blnVideoOpen);

    std::optional<CommandStates> duringDialog;
    // Set only after the first load, so it records the dialog of the re-selection and not the one
    // at the start.
    rig.settingsDialog.whileOpen = [&] { duringDialog = commandStates(rig.w()); };
    // An empty choice acts as the close box: the window keeps its earlier path and sets the boards
    // up with that file.
    rig.settingsDialog.choice = chooseAnother ? second : QString();
    const qsizetype mark = rig.log.mark();
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);

    const QString expectedPath = chooseAnother ? second : first;
    QVERIFY(duringDialog.has_value());
    QVERIFY(!duringDialog->grab);
    QVERIFY(!duringDialog->freerun);
    // Already false while the dialog is open, because the boards are closed before it appears.
    QVERIFY(!duringDialog->videoOpen);
    // The whole set-up runs again in both rows, even when the file has not changed, as the boards
    // were closed in any case.
    QCOMPARE(rig.log.without({"GrabBusy"}, mark),
             (QStringList{"b0.Close()", "b1.Close()"} + setUpCalls(expectedPath, "first capture") +
              fillCalls));
    QCOMPARE(rig.w().strConfFilePath, expectedPath);
    QVERIFY(rig.w().blnVideoOpen);
    QVERIFY(rig.w().cmdGrab->isEnabled());
    QVERIFY(rig.w().cmdFreerun->isEnabled());
    QCOMPARE(rig.boxes.count(), 0);
}

void TestStartup::closingClosesOpenBoards() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    const qsizetype mark = rig.log.mark();

    rig.w().close();

    // Closing the window makes just these two calls, board 0 first, and no capture is aborted
    // because none is running.
    QCOMPARE(rig.log.since(mark), (QStringList{"b0.Close()", "b1.Close()"}));
    QVERIFY(!rig.board(0).isOpen());
    QVERIFY(!rig.board(1).isOpen());
    QCOMPARE(rig.boxes.count(), 0);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
