// The busy cursor during the window's waits that may be long: set-up's waits, the first capture's
// time-out loop and a capture waiting for its trigger; never over a message box, and restored on
// every way out.
#include <QPushButton>
#include <QTest>

#include "BusyWaits.h"
#include "ErrorCodes.h"
#include "MainWindowRig.h"

namespace {

// A wait of the rig's clock: how long it was, and whether the busy cursor showed meanwhile.
struct Wait {
    double ms;
    bool busy;
};

// Watches the rig: every wait of its clock and every message box, with the cursor's state then.
struct BusyWatch {
    explicit BusyWatch(MainWindowRig& rig) : m_rig(rig) {
        rig.clock.onSleep = [this] {
            waits.push_back({m_rig.clock.lastSleepMs(), m_rig.busy.isShown()});
        };
        rig.boxes.onShow = [this] { busyOverBox.push_back(m_rig.busy.isShown()); };
    }
    // The waits of at least `ms`, or of less, that did or did not show the cursor.
    int count(bool longer, double ms, bool busy) const {
        int n = 0;
        for (const Wait& w : waits)
            n += (longer ? w.ms >= ms : w.ms < ms) && w.busy == busy ? 1 : 0;
        return n;
    }
    void clear() {
        waits.clear();
        busyOverBox.clear();
    }

    std::vector<Wait> waits;
    QList<bool> busyOverBox;

private:
    MainWindowRig& m_rig;
};

}  // namespace

class TestBusyCursor : public QObject {
    Q_OBJECT
private slots:
    void setUpWaitsShowIt();
    void notOverSetUpMessages_data();
    void notOverSetUpMessages();
    void captureWaitingForItsTrigger();
    void quickCapturesDoNotShowIt();
};

// A good set-up: the boards' opening, the 200 and 500 ms waits and every poll of the first capture
// show the cursor; afterwards it is gone.
void TestBusyCursor::setUpWaitsShowIt() {
    MainWindowRig rig;
    BusyWatch watch(rig);
    QList<bool> busyAtOpen;
    rig.log.onAdd = [&](const QString& call) {
        if (call.endsWith(".Open()"))
            busyAtOpen.append(rig.busy.isShown());
    };
    rig.load(rig.rampSettings());

    QVERIFY(rig.w().blnVideoOpen);
    QVERIFY(watch.waits.size() >= 3);
    QCOMPARE(watch.waits[0].ms, 200.0);
    QCOMPARE(watch.waits[1].ms, 500.0);
    QCOMPARE(busyAtOpen, QList<bool>({true, true}));
    for (const Wait& w : watch.waits)
        QVERIFY2(w.busy, qPrintable(QStringLiteral("a wait of %1 ms").arg(w.ms)));
    QCOMPARE(rig.busy.depth(), 0);
    QVERIFY(rig.busy.shows() > 0);
}

void TestBusyCursor::notOverSetUpMessages_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("message");
    QTest::newRow("first capture times out") << QByteArray("Sync=0\n") << "Timeout発生";
    QTest::newRow("board 1 gives up before the time-out")
        << QByteArray("Sync=0\nGrabTimeout=2000\n") << "ビデオの取込に失敗しました｡ (2003)";
    QTest::newRow("first capture fails")
        << QByteArray("[Board0]\nGrabError=4321\n") << "ビデオの取込に失敗しました｡ (4321)";
    QTest::newRow("four channels refused")
        << QByteArray("[Board1]\nSetupError=56\n") << "4ch同時取り込み設定に失敗しました。";
    QTest::newRow("board 0 does not open")
        << QByteArray("[Board0]\nOpenError=-76\n")
        << "ビデオデバイスのオープンに失敗しました(ボード0)｡ (-76)";
    QTest::newRow("board 1 does not open")
        << QByteArray("[Board1]\nOpenError=-77\n")
        << "ビデオデバイスのオープンに失敗しました(ボード1)｡ (-77)";
}

// Each set-up message shows with the normal cursor, and none is left behind.
void TestBusyCursor::notOverSetUpMessages() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, message);
    MainWindowRig rig;
    BusyWatch watch(rig);
    rig.load(rig.rampSettings(settings));

    QCOMPARE(rig.boxes.texts(), QStringList{message});
    QCOMPARE(watch.busyOverBox, QList<bool>{false});
    QCOMPARE(rig.busy.depth(), 0);
    for (const Wait& w : watch.waits)
        QVERIFY2(w.busy, qPrintable(QStringLiteral("a wait of %1 ms").arg(w.ms)));
}

// Board 0 stops sending board 1's trigger: the next Grab waits for it until the boards give up,
// with the cursor showing; the error box that follows shows without it.
void TestBusyCursor::captureWaitingForItsTrigger() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("GrabTimeout=2000\n"));
    QVERIFY(rig.w().blnVideoOpen);
    BusyWatch watch(rig);
    rig.board(0).SetSyncMode(0);

    QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);

    QCOMPARE(rig.boxes.texts(),
             QStringList{QStringLiteral("取込エラー発生 (%1)").arg(yol::err::GrabTimeout)});
    QCOMPARE(watch.busyOverBox, QList<bool>{false});
    QCOMPARE(watch.count(true, yol::LongWaitMs, true), 1);
    QCOMPARE(watch.count(true, yol::LongWaitMs, false), 0);
    QCOMPARE(rig.busy.depth(), 0);
}

// Captures that complete within a frame never show the cursor, so free-run does not flicker.
void TestBusyCursor::quickCapturesDoNotShowIt() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QVERIFY(rig.w().blnVideoOpen);
    const int shows = rig.busy.shows();
    BusyWatch watch(rig);

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(rig.w().cmdGrab, Qt::LeftButton);

    QCOMPARE(rig.boxes.count(), 0);
    QVERIFY(!watch.waits.empty());
    QCOMPARE(watch.count(false, yol::LongWaitMs, false), int(watch.waits.size()));
    QCOMPARE(rig.busy.shows(), shows);
}

QTEST_MAIN(TestBusyCursor)
#include "tst_busycursor.moc"
