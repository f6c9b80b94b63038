// A capture on real cameras (Aravis's in-process fakes) whose frame does not come: the window
// answers the window system all through the camera's wait, shows the busy cursor once the wait
// is long, and a close ends the wait at once and closes the window.
#ifdef YOL_HAVE_ARAVIS
#include "FakeCameraGate.h"  // Aravis and GLib before any Qt header
#include "genicam/GenICamInterfaces.h"
#endif

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "MainWindowRig.h"

#ifdef YOL_HAVE_ARAVIS

namespace {

constexpr int WaitMs = 5000;
// About a second of answers, far more than a frame's time at 25 frames a second.
constexpr int LongWaitAnswers = 50;

// The window on the real clock, loaded on four fakes whose captures wait up to a minute for their
// frames, with the third camera held inside its next frame until the gate opens; the gate opens
// before the window goes.
struct HeldCameraWindow {
    HeldCameraWindow() {
        rig.load(rig.writeSettings("fakes.ini",
                                   "[Rig]\nSource=GenICam\nWidth=64\nHeight=48\nFrameRate=25\n"
                                   "Exposure=10000\nGrabTimeout=60000\n"
                                   "[Board0]\nCamera0=fake:YOL-W1\nCamera1=fake:YOL-W2\n"
                                   "[Board1]\nCamera0=fake:YOL-W3\nCamera1=fake:YOL-W4\n"));
        QVERIFY(rig.w().blnVideoOpen);
        arv_fake_camera_set_fill_pattern(heldFakeCamera("fake:YOL-W3"), &FakeCameraGate::run,
                                         &gate);
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered.load(), WaitMs);
    }
    ~HeldCameraWindow() { gate.release(); }

    FakeCameraGate gate;  // outlives the rig, whose camera it holds
    MainWindowRig rig{MainWindowRig::Time::Real};
};

}  // namespace

class TestCameraWaits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { yol::genicam::disableDeviceInterfaces(); }
    void answeredAllThroughTheWait();
    void closeEndsTheWait();
};

// A Grab whose third camera sends nothing for a while: the window system is answered meanwhile,
// the busy cursor shows, and once the frame comes the Grab ends as any other. A Grab whose frames
// come within a frame's time shows no busy cursor.
void TestCameraWaits::answeredAllThroughTheWait() {
    HeldCameraWindow held;
    if (QTest::currentTestFailed())
        return;
    MainWindowRig& rig = held.rig;
    FakeCameraGate& gate = held.gate;
    frmMain& w = rig.w();

    int answers = 0;
    bool busyInTheWait = false;
    rig.windowSystem.onAnswer = [&] {
        busyInTheWait = busyInTheWait || rig.busy.isShown();
        if (++answers == LongWaitAnswers)
            gate.release();
    };
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    rig.windowSystem.onAnswer = {};

    QVERIFY2(answers >= LongWaitAnswers, qPrintable(QString::number(answers)));
    QVERIFY(busyInTheWait);
    QCOMPARE(rig.busy.depth(), 0);
    QCOMPARE(rig.boxes.texts(), QStringList());
    QVERIFY(w.txtGrabTime->text() != QStringLiteral("0ms"));

    arv_fake_camera_set_fill_pattern(heldFakeCamera("fake:YOL-W3"), nullptr, nullptr);
    const int shows = rig.busy.shows();
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    QCOMPARE(rig.busy.shows(), shows);
    QCOMPARE(rig.boxes.texts(), QStringList());
}

// A close request while the Grab waits for the held camera: both boards stop the capture, no
// message follows, and the window closes, closing both boards, long before the frame could come.
void TestCameraWaits::closeEndsTheWait() {
    HeldCameraWindow held;
    if (QTest::currentTestFailed())
        return;
    MainWindowRig& rig = held.rig;
    frmMain& w = rig.w();

    std::optional<double> closedAt;
    qsizetype mark = 0;
    int answers = 0;
    rig.windowSystem.onAnswer = [&] {
        if (++answers != 5)
            return;
        closedAt = rig.time.nowMs();
        mark = rig.log.mark();
        QVERIFY(!w.close());  // the wait comes first
    };
    QTest::mouseClick(w.cmdGrab, Qt::LeftButton);
    QVERIFY(closedAt.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), WaitMs);

    // The gate would have held the frame for ten seconds.
    QVERIFY2(rig.time.nowMs() - *closedAt < 5000, qPrintable(QString::number(rig.time.nowMs())));
    QCOMPARE(rig.boxes.texts(), QStringList());
    QCOMPARE(rig.log.only({"GrabAbort", "Close"}, mark),
             QStringList({"b0.GrabAbort()", "b1.GrabAbort()", "b0.Close()", "b1.Close()"}));
}

#else

class TestCameraWaits : public QObject {
    Q_OBJECT
private slots:
    void withoutAravis() { QSKIP("built without Aravis"); }
};

#endif

QTEST_MAIN(TestCameraWaits)
#include "tst_camerawaits.moc"
