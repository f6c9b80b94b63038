// Beside a board's message box, one line on the error log says what the box cannot: the settings
// file's line and fault, or the camera's channel and what it did; the box's text stays as it was.
#include <QPushButton>
#include <QTest>

#include "ErrorCodes.h"
#include "MainWindowRig.h"

class TestErrorLines : public QObject {
    Q_OBJECT
private slots:
    void refusedSettingsFile_data();
    void refusedSettingsFile();
    void cameraFailure_data();
    void cameraFailure();
    void failingGrab();
    void nothingToAdd();
};

void TestErrorLines::refusedSettingsFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");  // after "yolsample: {file}"
    QTest::newRow("malformed line") << QByteArray("[Rig]\nPattern=Ramp\nWidth 320\n")
                                    << ":3: 'Width 320' is no key=value line (1004)";
    QTest::newRow("value out of range")
        << QByteArray("[Rig]\n[Board1]\nExposure=0\n")
        << ":3: Exposure=0 in [Board1]: not a number, or out of its range (1007)";
    QTest::newRow("unknown section")
        << QByteArray("[Rig]\n[Board3]\n")
        << ":2: unknown section [Board3] (Rig, Board0 or Board1) (1005)";
}

// Board 0 refuses the file: its box as ever, and one line naming the file, the line and the fault.
void TestErrorLines::refusedSettingsFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    MainWindowRig rig;
    const QString path = rig.writeSettings("refused.ini", text);
    rig.load(path);

    const int32_t code = rig.board(0).GetLastError();
    QCOMPARE(
        rig.boxes.texts(),
        QStringList{
            QStringLiteral("ビデオデバイスのオープンに失敗しました(ボード0)｡ (%1)").arg(code)});
    QCOMPARE(rig.errorLines, QStringList{QStringLiteral("yolsample: ") + path + line});
}

void TestErrorLines::cameraFailure_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("box");
    QTest::newRow("board 0's camera missing at Open")
        << 0 << "Open" << yol::err::CameraNotFound << "channel 2 (cam-b): no camera answers"
        << "ビデオデバイスのオープンに失敗しました(ボード0)｡ (4001)";
    QTest::newRow("board 1's camera missing at Open")
        << 1 << "Open" << yol::err::CameraNotFound << "channel 3 (fake:B1C0): no camera answers"
        << "ビデオデバイスのオープンに失敗しました(ボード1)｡ (4001)";
    QTest::newRow("four channels refused by a camera")
        << 1 << "SetTriggerMode" << yol::err::CameraFeatureMissing
        << "channel 4 (cam-d): no TriggerSource feature"
        << "4ch同時取り込み設定に失敗しました。";
    // Refused before a step that succeeds, which clears the board's last error.
    QTest::newRow("board 0's channel mode refused")
        << 0 << "SetChannelMode" << yol::err::CameraFeatureMissing
        << "channel 1 (cam-a): no Width feature"
        << "4ch同時取り込み設定に失敗しました。";
    QTest::newRow("board 0's sync output refused")
        << 0 << "SetSyncMode" << yol::err::CameraFeatureMissing
        << "channel 1 (cam-a): no Line2 to send the sync pulse on"
        << "4ch同時取り込み設定に失敗しました。";
    QTest::newRow("board 1's sync mode refused")
        << 1 << "SetSyncMode" << yol::err::CameraFeatureMissing
        << "channel 3 (cam-c): no TriggerSource feature"
        << "4ch同時取り込み設定に失敗しました。";
    QTest::newRow("first capture lost a camera")
        << 1 << "GrabWait" << yol::err::CameraDisconnected << "channel 3 (cam-c): disconnected"
        << "ビデオの取込に失敗しました｡ (4007)";
}

// A board whose camera fails: the box, and one line with the board's own words and the code.
void TestErrorLines::cameraFailure() {
    QFETCH(int, board);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(QString, box);
    MainWindowRig rig;
    rig.board(board).failOn(operation, code, detail);
    rig.load(rig.rampSettings());

    QCOMPARE(rig.boxes.texts(), QStringList{box});
    QCOMPARE(rig.errorLines,
             QStringList{QStringLiteral("yolsample: %1 (%2)").arg(detail).arg(code)});
}

// A Grab that fails on a camera: its box, and the camera's line.
void TestErrorLines::failingGrab() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QVERIFY(rig.w().blnVideoOpen);
    rig.board(0).failOn("Grab", yol::err::CameraTimeout, "channel 1 (cam-a): no frame");
    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.boxes.texts(), QStringList{QStringLiteral("取込エラー発生 (4004)")});
    QCOMPARE(rig.errorLines,
             QStringList{QStringLiteral("yolsample: channel 1 (cam-a): no frame (4004)")});
}

// A failure whose code says it all (one the settings file asks for) adds no line.
void TestErrorLines::nothingToAdd() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("[Board1]\nOpenError=-77\n"));
    QCOMPARE(rig.boxes.count(), 1);
    QVERIFY(rig.errorLines.isEmpty());
}

QTEST_MAIN(TestErrorLines)
#include "tst_errorlines.moc"
