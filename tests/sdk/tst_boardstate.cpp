// Board states and error codes: closed boards, reopening, injected faults, images and arguments.
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "ErrorCode.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace err = yol::err;

namespace {

using Operation = std::function<void(YolVideo&, YolImage&)>;

// Every board operation except Open, Close and the settings-file name, with harmless arguments.
const std::map<QString, Operation>& operations() {
    // Built on the first call and shared from then on. The test finds a closure again by its name
    // with at(), which throws on a name missing here, so a data row carries a string and no
    // function object.
    static const std::map<QString, Operation> table = {
        {"SetupImage", [](YolVideo& v, YolImage& i) { v.SetupImage(i); }},
        {"GetOffset", [](YolVideo& v, YolImage&) { v.GetOffset(); }},
        {"SetOffset", [](YolVideo& v, YolImage&) { v.SetOffset(0); }},
        {"GetExposure", [](YolVideo& v, YolImage&) { v.GetExposure(); }},
        {"SetExposure", [](YolVideo& v, YolImage&) { v.SetExposure(5000); }},
        {"SetBinarizeMode", [](YolVideo& v, YolImage&) { v.SetBinarizeMode(0); }},
        {"GetBinarizeLevel", [](YolVideo& v, YolImage&) { v.GetBinarizeLevel(); }},
        {"SetBinarizeLevel", [](YolVideo& v, YolImage&) { v.SetBinarizeLevel(128); }},
        {"SetChannelMode", [](YolVideo& v, YolImage&) { v.SetChannelMode(2); }},
        {"SetSyncMode", [](YolVideo& v, YolImage&) { v.SetSyncMode(2); }},
        {"SetTriggerMode", [](YolVideo& v, YolImage&) { v.SetTriggerMode(1); }},
        {"Grab", [](YolVideo& v, YolImage& i) { v.Grab(i); }},
        {"GrabStart", [](YolVideo& v, YolImage& i) { v.GrabStart(i); }},
        {"GrabWait", [](YolVideo& v, YolImage&) { v.GrabWait(); }},
        {"GrabBusy", [](YolVideo& v, YolImage&) { v.GrabBusy(); }},
        {"GrabAbort", [](YolVideo& v, YolImage&) { v.GrabAbort(); }},
    };
    return table;
}

// The setters that take a checked argument, with the parameter each one sets.
const std::map<QString, std::pair<void (YolVideo::*)(int32_t), int32_t yol::CaptureParams::*>>&
setters() {
    using P = yol::CaptureParams;
    // Each entry pairs a setter with the field of CaptureParams it should change, both as pointers
    // to members. argumentsOutOfRange() can then call (board.*set)(value) and read
    // board.params().*field knowing nothing but the setter's name from its row.
    static const std::map<QString, std::pair<void (YolVideo::*)(int32_t), int32_t P::*>> table = {
        {"SetExposure", {&YolVideo::SetExposure, &P::exposure}},
        {"SetOffset", {&YolVideo::SetOffset, &P::offset}},
        {"SetBinarizeMode", {&YolVideo::SetBinarizeMode, &P::binarizeMode}},
        {"SetBinarizeLevel", {&YolVideo::SetBinarizeLevel, &P::binarizeLevel}},
        {"SetChannelMode", {&YolVideo::SetChannelMode, &P::channelMode}},
        {"SetSyncMode", {&YolVideo::SetSyncMode, &P::syncMode}},
        {"SetTriggerMode", {&YolVideo::SetTriggerMode, &P::triggerMode}},
    };
    return table;
}

// Both boards of a rig on a virtual clock; nothing opened yet.
struct Rig {
    Rig() {
        // Both boards share one link, which is what lets a pulse from board 0 reach board 1. The
        // link is already built here, as default member initializers run before the constructor's
        // body.
        for (int b = 0; b < 2; ++b)
            boards[b] = std::make_unique<YolVideo>(b, link);
    }
    // Opens `board` with a small Ramp that `settings` in its own section amend; returns the code.
    int32_t open(int board, const QByteArray& settings) {
        // The counter gives each opening a file of its own, such as board0-0.ini and then
        // board0-1.ini, so a reopen is handed a new path and the earlier file stays as it was.
        const QString name = QStringLiteral("board%1-%2.ini").arg(board).arg(files++);
        // [Rig] holds what both boards start from, and [Board0] or [Board1] what the caller adds.
        // With "Width=64" the board opens 64 wide; without a Width line it gets the 32 of [Rig].
        // Frame rate 0 lets captures finish without the clock being moved.
        const QByteArray text = "[Rig]\nPattern=Ramp\nWidth=32\nHeight=16\nFrameRate=0\n[Board" +
                                QByteArray::number(board) + "]\n" + settings;
        const QString path = writeTextFile(dir, name, text);
        boards[board]->VideoConfFile(path);
        // Naming the file stays outside codeOf, so the code returned is Open's alone. The board is
        // not closed first: opening it twice is how the tests reopen it.
        return codeOf([&] { boards[board]->Open(); });
    }

    // Members are destroyed in reverse order, so the boards go before the rig's hold on the link
    // and before the clock. Moving the clock below the link would hand the link a clock not yet
    // constructed.
    QTemporaryDir dir;
    int files = 0;
    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
};

}  // namespace

// Each test builds its own Rig, so no board state or file carries over between tests or rows. A
// slot ending in _data fills the table for the slot of the same name, which Qt Test then runs once
// per row.
class TestBoardState : public QObject {
    Q_OBJECT
private slots:
    void closedBoardRefusesOperations_data();
    void closedBoardRefusesOperations();
    void lastErrorFollowsEachCall();
    void reopenUsesCurrentFile();
    void openErrorIsTheCode_data();
    void openErrorIsTheCode();
    void setupErrorFailsTheSetupSteps();
    void grabErrorFromCapture_data();
    void grabErrorFromCapture();
    void captureNeedsImageSetUpForIt_data();
    void captureNeedsImageSetUpForIt();
    void argumentsOutOfRange_data();
    void argumentsOutOfRange();
    void oneCaptureAtATime();
    void releasingBoardOneWhileItWaits();
};

void TestBoardState::closedBoardRefusesOperations_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("operation");
    // Every state is paired with every operation: 4 states by 16 operations make 64 rows. An
    // operation added to the table is covered in all four states without a change here.
    for (const char* state : {"never opened", "closed", "open failed", "reopen failed"})
        for (const auto& [name, op] : operations())
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(state, name))) << state << name;
}

void TestBoardState::closedBoardRefusesOperations() {
    QFETCH(QString, state);
    QFETCH(QString, operation);
    Rig rig;
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    if (state == "closed") {
        QCOMPARE(rig.open(0, ""), 0);
        board.SetupImage(image);
        board.Grab(image);
        board.Close();
        QCOMPARE(board.GetLastError(), 0);
    } else if (state == "open failed") {
        QCOMPARE(rig.open(0, "OpenError=77"), 77);
    } else if (state == "reopen failed") {
        QCOMPARE(rig.open(0, ""), 0);
        // The first opening succeeds, so this row shows that a failed reopen leaves the board
        // closed rather than open on its earlier settings.
        QCOMPARE(rig.open(0, "Width=1"), err::SettingsValueOutOfRange);
    }
    // The states leave different last errors behind, such as 0 after a good Close and 77 after the
    // failed opening; the refused operation must replace them with BoardNotOpen.
    QCOMPARE(codeOf([&] { operations().at(operation)(board, image); }), err::BoardNotOpen);
    QCOMPARE(board.GetLastError(), err::BoardNotOpen);
    QVERIFY(!board.isOpen());
    // Closing a closed board is no failure.
    QCOMPARE(codeOf([&] { board.Close(); }), 0);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::lastErrorFollowsEachCall() {
    Rig rig;
    YolVideo& board = *rig.boards[0];
    QCOMPARE(board.GetLastError(), 0);
    QCOMPARE(rig.open(0, ""), 0);
    QCOMPARE(board.GetLastError(), 0);
    QCOMPARE(codeOf([&] { board.SetExposure(0); }), err::ArgumentOutOfRange);
    QCOMPARE(board.GetLastError(), err::ArgumentOutOfRange);
    QCOMPARE(board.GetLastError(), err::ArgumentOutOfRange);  // reading it changes nothing
    // 5000 is the exposure of a board whose file names none: the refused 0 was not stored. This
    // successful call is also what clears the last error.
    QCOMPARE(board.GetExposure(), 5000);
    QCOMPARE(board.GetLastError(), 0);
    QCOMPARE(rig.open(0, "OpenError=-3"), -3);
    QCOMPARE(board.GetLastError(), -3);
    QCOMPARE(rig.open(0, ""), 0);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::reopenUsesCurrentFile() {
    Rig rig;
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    // One frame a second on a clock that the test never moves keeps the capture below in progress,
    // so GrabBusy gives 1 and the reopening has something to end.
    QCOMPARE(rig.open(0, "Width=64\nExposure=1000\nFrameRate=1"), 0);
    board.SetExposure(7000);
    board.SetBinarizeLevel(9);
    board.SetupImage(image);
    board.GrabStart(image);
    QCOMPARE(board.GrabBusy(), 1);

    // The board is opened again without a Close. This file names neither a width, a frame rate nor
    // a binarize level, so those go back to 32, 0 and 128; neither the first file's 64 nor the
    // level 9 set by hand may survive.
    QCOMPARE(rig.open(0, "Exposure=2000\nOffset=4"), 0);
    QCOMPARE(board.GetExposure(), 2000);
    QCOMPARE(board.GetOffset(), 4);
    QCOMPARE(board.GetBinarizeLevel(), 128);
    // Reopening ended the capture that was in progress.
    QCOMPARE(board.GrabBusy(), 0);
    QCOMPARE(codeOf([&] { board.GrabWait(); }), 0);
    // The new file's pages are narrower: the image must be set up again.
    QCOMPARE(codeOf([&] { board.GrabStart(image); }), err::ImageNotSetUp);
    board.SetupImage(image);
    QCOMPARE(image.ImageWidth(), 32);
    board.Grab(image);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::openErrorIsTheCode_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("small") << 7;
    QTest::newRow("negative") << -1;
    QTest::newRow("largest") << 2147483647;
    QTest::newRow("smallest") << int(-2147483648LL);
    QTest::newRow("same as a settings code") << int(err::SettingsFileMissing);
}

void TestBoardState::openErrorIsTheCode() {
    QFETCH(int, code);
    Rig rig;
    QCOMPARE(rig.open(0, "OpenError=" + QByteArray::number(code)), code);
    QCOMPARE(rig.boards[0]->GetLastError(), code);
    QVERIFY(!rig.boards[0]->isOpen());
}

void TestBoardState::setupErrorFailsTheSetupSteps() {
    Rig rig;
    YolVideo& board = *rig.boards[0];
    // The fault is held back from Open, which succeeds, and appears in the three set-up calls
    // below.
    QCOMPARE(rig.open(0, "SetupError=42"), 0);
    QCOMPARE(codeOf([&] { board.SetChannelMode(2); }), 42);
    QCOMPARE(board.GetLastError(), 42);
    QCOMPARE(codeOf([&] { board.SetSyncMode(2); }), 42);
    QCOMPARE(codeOf([&] { board.SetTriggerMode(1); }), 42);
    QCOMPARE(board.GetLastError(), 42);
    // Only the set-up steps fail; the board still captures.
    board.SetExposure(3000);
    board.SetupImage(rig.images[0]);
    board.Grab(rig.images[0]);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::grabErrorFromCapture_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("from");
    // The last column is the number of the first failing capture, counted from 1, which is also
    // where errors begin when GrabErrorFrom is not given.
    QTest::newRow("from the first capture") << QByteArray("GrabError=-7") << -7 << 1;
    QTest::newRow("from the third capture")
        << QByteArray("GrabError=12\nGrabErrorFrom=3") << 12 << 3;
    QTest::newRow("GrabErrorFrom alone does nothing") << QByteArray("GrabErrorFrom=2") << 0 << 1;
}

void TestBoardState::grabErrorFromCapture() {
    QFETCH(QByteArray, settings);
    QFETCH(int, code);
    QFETCH(int, from);
    Rig rig;
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    QCOMPARE(rig.open(0, settings), 0);
    board.SetupImage(image);
    for (int capture = 1; capture <= 4; ++capture) {
        // For GrabError=12 and GrabErrorFrom=3 the four captures give 0, 0, 12, 12, so a fault,
        // once begun, goes on and shows on both paths.
        const int32_t expected = capture >= from ? code : 0;
        // Odd captures take the waiting path, even ones the polling path.
        if (capture % 2 == 1) {
            QCOMPARE(codeOf([&] { board.Grab(image); }), expected);
        } else {
            board.GrabStart(image);
            // A failing capture still starts and ends like a good one: GrabStart, run outside
            // codeOf, reports nothing, GrabBusy gives 0, and GrabWait delivers the code.
            QCOMPARE(board.GrabBusy(), 0);
            QCOMPARE(codeOf([&] { board.GrabWait(); }), expected);
        }
        QCOMPARE(board.GetLastError(), expected);
    }
}

void TestBoardState::captureNeedsImageSetUpForIt_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("never set up") << "never";
    QTest::newRow("set up by the other board") << "other board";
    QTest::newRow("binarization switched on since") << "binarize";
    QTest::newRow("page count changed since") << "page count";
    QTest::newRow("reopened with another size") << "reopen";
}

void TestBoardState::captureNeedsImageSetUpForIt() {
    QFETCH(QString, cause);
    Rig rig;
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    QCOMPARE(rig.open(0, ""), 0);
    QCOMPARE(rig.open(1, ""), 0);
    // Each cause but "never" starts from a valid set-up, so the refusal below comes from the one
    // change made after it.
    if (cause != "never")
        board.SetupImage(image);
    // Both boards have 32 by 16 pages, so a matching size is not enough: the image counts as set
    // up for the board that did it last.
    if (cause == "other board")
        rig.boards[1]->SetupImage(image);
    if (cause == "binarize")
        board.SetBinarizeMode(1);
    if (cause == "page count")
        image.PageCount(2);
    if (cause == "reopen")
        QCOMPARE(rig.open(0, "Height=17"), 0);

    QCOMPARE(codeOf([&] { board.GrabStart(image); }), err::ImageNotSetUp);
    QCOMPARE(board.GetLastError(), err::ImageNotSetUp);
    QCOMPARE(codeOf([&] { board.Grab(image); }), err::ImageNotSetUp);
    QCOMPARE(board.GrabBusy(), 0);
    board.SetupImage(image);
    board.Grab(image);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::argumentsOutOfRange_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    const struct {
        const char* setter;
        int lowest, highest;
    } ranges[] = {
        {"SetExposure", 1, 1000000},  {"SetOffset", -512, 511}, {"SetBinarizeMode", 0, 1},
        {"SetBinarizeLevel", 0, 255}, {"SetChannelMode", 1, 2}, {"SetSyncMode", 0, 2},
        {"SetTriggerMode", 1, 2},
    };
    // Each range yields four rows. For SetOffset, -512 and 511 are accepted while -513 and 512 are
    // refused, which catches a bound that is off by one in either direction.
    for (const auto& r : ranges) {
        const auto row = [&](const char* what, int value, bool accepted) {
            QTest::addRow("%s %s", r.setter, what) << r.setter << value << accepted;
        };
        row("lowest", r.lowest, true);
        row("highest", r.highest, true);
        row("below", r.lowest - 1, false);
        row("above", r.highest + 1, false);
    }
}

void TestBoardState::argumentsOutOfRange() {
    QFETCH(QString, setter);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    Rig rig;
    YolVideo& board = *rig.boards[0];
    QCOMPARE(rig.open(0, ""), 0);
    const auto setterAndField = setters().at(setter);
    const auto set = setterAndField.first;
    const auto field = setterAndField.second;
    // Read before the call, as a refused value must leave the field as it was, not clamp it to the
    // nearest bound.
    const int32_t before = board.params().*field;
    const int32_t code = accepted ? 0 : err::ArgumentOutOfRange;
    QCOMPARE(codeOf([&] { (board.*set)(value); }), code);
    QCOMPARE(board.GetLastError(), code);
    QCOMPARE(board.params().*field, accepted ? value : before);
}

void TestBoardState::oneCaptureAtATime() {
    Rig rig;
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    QCOMPARE(rig.open(0, "FrameRate=30"), 0);
    board.SetupImage(image);
    board.GrabStart(image);
    QCOMPARE(codeOf([&] { board.GrabStart(image); }), err::CaptureInProgress);
    QCOMPARE(board.GetLastError(), err::CaptureInProgress);
    QCOMPARE(codeOf([&] { board.Grab(image); }), err::CaptureInProgress);
    // The capture in progress was not disturbed.
    QCOMPARE(board.GrabBusy(), 1);
    QCOMPARE(codeOf([&] { board.GrabWait(); }), 0);
    QCOMPARE(image.page(0).constScanLine(0)[0], 1);  // Ramp, channel 1, capture 1
    board.GrabStart(image);
    QCOMPARE(board.GetLastError(), 0);
}

void TestBoardState::releasingBoardOneWhileItWaits() {
    Rig rig;
    YolVideo& board0 = *rig.boards[0];
    QCOMPARE(rig.open(0, "FrameRate=30"), 0);
    QCOMPARE(rig.open(1, "FrameRate=30"), 0);
    board0.SetSyncMode(2);
    board0.SetupImage(rig.images[0]);
    rig.boards[1]->SetTriggerMode(2);
    rig.boards[1]->SetupImage(rig.images[1]);
    rig.boards[1]->GrabStart(rig.images[1]);
    // The board goes while its capture still waits for a pulse. The link lives on, being held by
    // the rig.
    rig.boards[1].reset();
    // Board 0's sync pulse must not reach the released board.
    board0.Grab(rig.images[0]);
    QCOMPARE(board0.GetLastError(), 0);

    // A new component for board 1 takes its place on the cable.
    rig.boards[1] = std::make_unique<YolVideo>(1, rig.link);
    QCOMPARE(rig.open(1, "FrameRate=30"), 0);
    YolVideo& board1 = *rig.boards[1];
    board1.SetTriggerMode(2);
    board1.SetupImage(rig.images[1]);
    board1.GrabStart(rig.images[1]);
    board0.Grab(rig.images[0]);
    // Board 0's Grab sent the pulse that board 1 waited for, and by the time it returned board 1's
    // capture was over too.
    QCOMPARE(board1.GrabBusy(), 0);
    QCOMPARE(codeOf([&] { board1.GrabWait(); }), 0);
}

QTEST_MAIN(TestBoardState)
#include "tst_boardstate.moc"
