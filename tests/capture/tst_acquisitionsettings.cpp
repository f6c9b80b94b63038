// Trigger, exposure, offset, binarization mode and level: the texts, what reaches each board, and
// what the next capture then holds.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "MainWindowRig.h"
#include "RampCheck.h"
#include "UserInput.h"

// Drives the main window's acquisition controls with simulated user input and compares what the
// window shows with what the boards were told. Each test builds its own MainWindowRig and loads
// settings into it, so no state passes from one test or data row to the next. Most take a mark in
// the rig's call log after loading, act on a control, and compare the calls since that mark in
// exact order. The last test looks at pixels instead: it grabs once and checks the four panes
// against the ramp formula. The _data methods supply the rows for the tests they are named after.
class TestAcquisitionSettings : public QObject {
    Q_OBJECT
private slots:
    void sliderMoves_data();
    void sliderMoves();
    void triggerChoices();
    void imageTypeOrder();
    void listsWithBoardsClosed();
    void failingBoardCall_data();
    void failingBoardCall();
    void nextCaptureFollowsSettings_data();
    void nextCaptureFollowsSettings();
};

// Key rows depend on where the sliders stand after loading: exposure 5, offset 0, level 128. Page
// Up therefore lands on 10, Right on 1 and Left on 127. A change to those starting values or to
// the page step has to be carried into these targets.
void TestAcquisitionSettings::sliderMoves_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("key");  // 0: dragged to `target`
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");

    // The calls are those expected with the boards open. Exposure is set in milliseconds but sent
    // in microseconds, so 37 becomes SetExposure(37000).
    struct Row {
        const char* name;
        const char* slider;
        int key;
        int target;
        const char* box;
        const char* text;
        QStringList calls;
    };
    const QList<Row> rows = {
        {"exposure to 37",
         "sldExposure",
         0,
         37,
         "txtExposure",
         " 37",
         {"b0.SetExposure(37000)", "b1.SetExposure(37000)"}},
        {"exposure to 250",
         "sldExposure",
         0,
         250,
         "txtExposure",
         " 250",
         {"b0.SetExposure(250000)", "b1.SetExposure(250000)"}},
        {"exposure to 1",
         "sldExposure",
         0,
         1,
         "txtExposure",
         " 1",
         {"b0.SetExposure(1000)", "b1.SetExposure(1000)"}},
        {"exposure a large step up",
         "sldExposure",
         Qt::Key_PageUp,
         10,
         "txtExposure",
         " 10",
         {"b0.SetExposure(10000)", "b1.SetExposure(10000)"}},
        {"offset to -5",
         "sldOffset",
         0,
         -5,
         "txtOffset",
         "-5",
         {"b0.SetOffset(-5)", "b1.SetOffset(-5)"}},
        {"offset a small step up",
         "sldOffset",
         Qt::Key_Right,
         1,
         "txtOffset",
         " 1",
         {"b0.SetOffset(1)", "b1.SetOffset(1)"}},
        {"level a small step down",
         "sldBinLevel",
         Qt::Key_Left,
         127,
         "txtBinLevel",
         " 127",
         {"b0.SetBinarizeLevel(127)"}},
        {"level to 200",
         "sldBinLevel",
         0,
         200,
         "txtBinLevel",
         " 200",
         {"b0.SetBinarizeLevel(200)"}},
    };
    // Runs the whole table twice. The closed pass keeps the same slider value and text but expects
    // an empty call list, and the suffix keeps the row names distinct.
    for (const bool open : {true, false}) {
        for (const Row& r : rows) {
            const QString name = QLatin1String(r.name) + (open ? ", boards open" : ", closed");
            // Values must be streamed in the order of the addColumn calls above, with matching
            // types.
            QTest::newRow(qPrintable(name)) << open << r.slider << r.key << r.target << r.box
                                            << r.text << (open ? r.calls : QStringList());
        }
    }
}

// The box shows the new value as sign-place text at once, open or not; the boards hear of it only
// while they are open, and board 1 never gets the level.
void TestAcquisitionSettings::sliderMoves() {
    QFETCH(bool, open);
    QFETCH(int, key);
    QFETCH(int, target);
    QFETCH(QString, slider);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    MainWindowRig rig;
    rig.load(open ? rig.rampSettings() : QString());
    // Confirms the precondition, since an empty call list would prove nothing if the boards were
    // in the wrong state.
    QCOMPARE(rig.w().blnVideoOpen, open);
    auto* moved = rig.w().findChild<QSlider*>(slider);
    const auto* shown = rig.w().findChild<QLineEdit*>(box);
    QVERIFY(moved && shown);
    // Marked after loading, so that set-up's own board calls stay out of the comparison.
    const qsizetype mark = rig.log.mark();

    if (key != 0)
        pressOnSlider(moved, Qt::Key(key));
    else
        dragSlider(moved, target);

    // Checks that the input really landed on the target before the text and the calls are judged
    // by it.
    QCOMPARE(moved->value(), target);
    QCOMPARE(shown->text(), text);
    QCOMPARE(rig.log.since(mark), calls);
    QCOMPARE(rig.boxes.count(), 0);
}

// Board 0 follows the choice; board 1 stays on the external trigger either way.
void TestAcquisitionSettings::triggerChoices() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    qsizetype mark = rig.log.mark();

    chooseEntry(rig.w().cboTrigger, 1);
    QCOMPARE(rig.w().cboTrigger->currentText(), QStringLiteral("外部トリガ(Ext)"));
    QCOMPARE(rig.log.since(mark), (QStringList{"b0.SetTriggerMode(2)", "b1.SetTriggerMode(2)"}));

    // A fresh mark leaves only the second choice's calls. Board 0 goes back from mode 2 to mode 1,
    // while board 1 is sent 2 again.
    mark = rig.log.mark();
    chooseEntry(rig.w().cboTrigger, 0);
    QCOMPARE(rig.w().cboTrigger->currentText(), QStringLiteral("内部トリガ(SW)"));
    QCOMPARE(rig.log.since(mark), (QStringList{"b0.SetTriggerMode(1)", "b1.SetTriggerMode(2)"}));
    QCOMPARE(rig.boxes.count(), 0);
}

// Both boards switch mode before either image is set up again, which leaves 1-bit pages.
void TestAcquisitionSettings::imageTypeOrder() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    const qsizetype mark = rig.log.mark();

    chooseEntry(rig.w().cboImageType, 1);

    QCOMPARE(rig.w().cboImageType->currentText(), QStringLiteral("1画素1bitで2値化"));
    QCOMPARE(rig.log.since(mark),
             (QStringList{"b0.SetBinarizeMode(1)", "b1.SetBinarizeMode(1)",
                          "b0.SetupImage(YolImage1)", "b1.SetupImage(YolImage2)"}));
    // The depth is read from the images themselves, because the log shows only that SetupImage was
    // called, not what it left behind.
    QCOMPARE(rig.w().YolImage1.bitsPerPixel(), 1);
    QCOMPARE(rig.w().YolImage2.bitsPerPixel(), 1);
}

// After a set-up that failed the lists still hold their entries, but a choice reaches no board.
void TestAcquisitionSettings::listsWithBoardsClosed() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    // The good file loaded first has filled the lists; this second one makes board 0's set-up step
    // return 3.
    rig.settingsDialog.choice = rig.rampSettings("[Board0]\nSetupError=3\n", "bad.ini");
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QVERIFY(!rig.w().blnVideoOpen);
    const qsizetype mark = rig.log.mark();

    chooseEntry(rig.w().cboTrigger, 1);
    chooseEntry(rig.w().cboImageType, 1);

    // Without these index checks, a choice that never took effect would also leave the log empty
    // and pass.
    QCOMPARE(rig.w().cboTrigger->currentIndex(), 1);
    QCOMPARE(rig.w().cboImageType->currentIndex(), 1);
    QCOMPARE(rig.log.since(mark), QStringList());
}

// Each call list ends with the failing call itself. Exposure and trigger fail on board 0, so board
// 1 is not called; image type fails on board 1, after board 0 has switched, and neither SetupImage
// follows. The 6000 is one step up from 5 ms.
void TestAcquisitionSettings::failingBoardCall_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("exposure") << "sldExposure" << 0 << "SetExposure"
                              << "sldExposure_Scroll の処理中にエラーが発生しました｡ (1234)"
                              << QStringList{"b0.SetExposure(6000)"};
    QTest::newRow("trigger") << "cboTrigger" << 0 << "SetTriggerMode"
                             << "cboTrigger_Click の処理中にエラーが発生しました｡ (1234)"
                             << QStringList{"b0.SetTriggerMode(2)"};
    QTest::newRow("image type") << "cboImageType" << 1 << "SetBinarizeMode"
                                << "cboImageType_Click の処理中にエラーが発生しました｡ (1234)"
                                << QStringList{"b0.SetBinarizeMode(1)", "b1.SetBinarizeMode(1)"};
}

// A handler stops at the board call that fails and says so in one box; the program goes on.
void TestAcquisitionSettings::failingBoardCall() {
    QFETCH(QString, control);
    QFETCH(int, board);
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    // Armed only after loading, so set-up is over before the failure can strike.
    rig.board(board).failOn(operation, 1234);
    const qsizetype mark = rig.log.mark();

    auto* widget = rig.w().findChild<QWidget*>(control);
    // The widget's type selects the kind of input. qobject_cast gives null for a null pointer, so
    // a misspelt control name ends in QFAIL.
    if (auto* slider = qobject_cast<QSlider*>(widget))
        pressOnSlider(slider, Qt::Key_Right);
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        chooseEntry(list, 1);
    else
        QFAIL("no such control");

    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().first(), (RecordedBox{text, "エラー", MessageIcon::Warning}));
    QCOMPARE(rig.log.since(mark), calls);
    QVERIFY(rig.w().blnVideoOpen);
}

// Worked from the formula below: at 8 ms a raw 160 gives 256 and is clamped to 255; at offset -100
// a raw 25 gives 0; at 3 ms with offset 37 a raw 100 gives floor(60 + 9.25 + 0.5) = 69.
void TestAcquisitionSettings::nextCaptureFollowsSettings_data() {
    QTest::addColumn<int>("exposureMs");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("binarized");
    QTest::addColumn<int>("level");
    QTest::newRow("as set up") << 5 << 0 << false << 128;
    QTest::newRow("longer exposure saturates") << 8 << 0 << false << 128;
    QTest::newRow("shorter exposure") << 2 << 0 << false << 128;
    QTest::newRow("negative offset clips at 0") << 5 << -100 << false << 128;
    QTest::newRow("offset and exposure") << 3 << 37 << false << 128;
    QTest::newRow("binarized") << 5 << 0 << true << 128;
    // Offset 40 adds 10, so board 0 turns to 1 from raw 50 (level 60), board 1 only from raw 118
    // (level 128). The two boards' pages therefore differ, which shows a level sent to the wrong
    // board.
    QTest::newRow("binarized at another level") << 5 << 40 << true << 60;
}

// raw = (x + y + 64 (k - 1) + n) mod 256; v = clamp(floor(raw E / 5000 + O / 4 + 0.5), 0, 255);
// a binarized page holds 1 where v reaches the level, which only board 0 was given.
void TestAcquisitionSettings::nextCaptureFollowsSettings() {
    QFETCH(int, exposureMs);
    QFETCH(int, offset);
    QFETCH(bool, binarized);
    QFETCH(int, level);
    MainWindowRig rig;
    rig.load(rig.rampSettings());

    dragSlider(rig.w().sldExposure, exposureMs);
    dragSlider(rig.w().sldOffset, offset);
    dragSlider(rig.w().sldBinLevel, level);
    chooseEntry(rig.w().cboImageType, binarized ? 1 : 0);
    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.boxes.count(), 0);

    // The expected state takes exposure in microseconds, matching the 5000 in the formula.
    RampState board0{exposureMs * 1000, offset, binarized, level, 1};
    RampState board1 = board0;
    board1.level = 128;
    for (int channel = 1; channel <= 4; ++channel) {
        const QImage& shown = rig.w().panes()[channel - 1]->shownImage();
        // Channels 1 and 2 come from board 0, 3 and 4 from board 1. The capture number is 2
        // because set-up already made the first. An empty string means no mismatch.
        QCOMPARE(rampMismatch(shown, channel, 2, channel <= 2 ? board0 : board1), QString());
    }
}

QTEST_MAIN(TestAcquisitionSettings)
#include "tst_acquisitionsettings.moc"
