// The simultaneous capture of both boards: its result when a step fails, and which page reaches
// which pane.
#include <QTest>

#include "MainWindowRig.h"
#include "RampCheck.h"
#include "YolError.h"

class TestGrabAll : public QObject {
    Q_OBJECT
private slots:
    void result_data();
    void result();
    void channelsReachTheirPanes();
};

void TestGrabAll::result_data() {
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("failingBoard");  // -1: none
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");          // 0: the step fails without a code
    QTest::addColumn<int>("leftOnBoard0");  // a code an earlier failed call left on board 0
    QTest::addColumn<int>("expected");

    QTest::newRow("untimed, both deliver") << 0 << -1 << QString() << 0 << 0 << 0;
    QTest::newRow("timed, both deliver") << 5000 << -1 << QString() << 0 << 0 << 0;
    QTest::newRow("untimed, board 0 fails") << 0 << 0 << "Grab" << 11 << 0 << 11;
    QTest::newRow("untimed, board 1 alone") << 0 << 1 << "GrabWait" << 22 << 0 << 22;
    QTest::newRow("untimed, both report") << 0 << 1 << "GrabStart" << 22 << 11 << 11;
    QTest::newRow("untimed, no board code") << 0 << 0 << "Grab" << 0 << 0 << -1;
    QTest::newRow("timed, board 0's wait fails") << 5000 << 0 << "GrabWait" << 33 << 0 << 33;
    QTest::newRow("timed, board 1 alone") << 5000 << 1 << "GrabBusy" << 44 << 0 << 44;
    QTest::newRow("timed, no board code") << 5000 << 1 << "GrabStart" << 0 << 0 << -1;
}

// Board 0's code wins, board 1's counts when board 0 has none, and a failure that no board explains
// still comes back as one (-1); after any failure both boards are aborted, board 0 first.
void TestGrabAll::result() {
    QFETCH(int, failingBoard);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(int, leftOnBoard0);
    QFETCH(int, expected);
    QFETCH(int, timeout);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QVERIFY(rig.w().blnVideoOpen);

    if (leftOnBoard0 != 0) {
        rig.board(0).failOn("SetOffset", leftOnBoard0);
        QVERIFY_THROWS_EXCEPTION(YolError, rig.board(0).SetOffset(0));
        rig.board(0).stopFailing();
    }
    if (failingBoard >= 0 && code != 0)
        rig.board(failingBoard).failOn(operation, code);
    else if (failingBoard >= 0)
        rig.board(failingBoard).failWithoutCodeOn(operation);
    const qsizetype mark = rig.log.mark();

    QCOMPARE(rig.w().GrabAll(timeout), expected);

    const QStringList aborts = rig.log.only({"GrabAbort"}, mark);
    const QStringList calls = rig.log.since(mark);
    if (expected == 0) {
        QCOMPARE(aborts, QStringList());
    } else {
        QCOMPARE(aborts, (QStringList{"b0.GrabAbort()", "b1.GrabAbort()"}));
        QCOMPARE(calls.mid(calls.size() - 2), aborts);
    }
    QCOMPARE(rig.boxes.count(), 0);
}

// Channel k shows in pane k: page 0 and 1 of board 0, then page 0 and 1 of board 1; the Ramp
// levels of the four channels differ by 64, so a pane that shows another channel's page fails.
void TestGrabAll::channelsReachTheirPanes() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QCOMPARE(rig.w().GrabAll(0), 0);
    rig.w().YolImage1.PageIndex(1);
    rig.w().YolImage2.PageIndex(1);

    rig.w().ShowImages();

    for (int channel = 1; channel <= 4; ++channel) {
        const QImage& shown = rig.w().panes()[channel - 1]->shownImage();
        QCOMPARE(rampMismatch(shown, channel, 2, RampState{}), QString());
    }
    QCOMPARE(rig.w().YolImage1.PageIndex(), 0);
    QCOMPARE(rig.w().YolImage2.PageIndex(), 0);
}

QTEST_MAIN(TestGrabAll)
#include "tst_graball.moc"
