// The GenICam source on four GigE Vision fake cameras over loopback, driven through the main
// window as a camera user would: lost packets, a camera killed and started again, one camera
// named two ways, and deep pixel formats. Runs only in scripts/test's loopback-only namespace;
// board 1's fakes run free on a GenICam file whose trigger mode they ignore, as cameras wired to
// a pulse train would.
#include <arv.h>  // GLib before Qt, whose `signals` keyword its headers would meet

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ErrorCode.h"
#include "ErrorCodes.h"
#include "FakeSettingsDialog.h"
#include "FrameSet.h"
#include "FreeRunningFakeXml.h"
#include "GigEFakeCamera.h"
#include "NetworkInterfaces.h"
#include "RecordingMessageBoxes.h"
#include "ScriptedSaveDialog.h"
#include "SyncMonitor.h"
#include "TestFiles.h"
#include "frmMain.h"
#include "genicam/GenICamOwnedCamera.h"
#include "genicam/GenICamRegistry.h"

namespace err = yol::err;

namespace {

constexpr int GrabTimeoutMs = 3000;
// A dead camera is known once a command fails through Aravis's retries (5 x 500 ms), and twice
// that when its heartbeat holds the control channel through its own retries at that moment: a
// time-out shorter than that may rightly end in 4004 before the loss is known.
constexpr int DeadCameraGrabTimeoutMs = 6000;
// Generous bounds for a loaded machine; a healthy run takes a fraction of each.
constexpr int FreeRunLimitMs = 120000;
constexpr int SetUpLimitMs = 30000;

// The main window on real boards and the real clock, with its boxes and dialogs answered.
struct CameraWindow {
    CameraWindow() {
        MainWindowServices services;
        services.messages = &boxes;
        services.settingsDialog = &settingsDialog;
        services.saveDialog = &saveDialog;
        services.programFolder = dir.path();
        services.settingsFolder = dir.path();
        window = std::make_unique<frmMain>(std::move(services));
    }
    void load(const QString& path) {
        settingsDialog.choice = path;
        window->load();
    }
    frmMain& w() const { return *window; }

    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    FakeSettingsDialog settingsDialog;
    ScriptedSaveDialog saveDialog;
    std::unique_ptr<frmMain> window;
};

// Lets free-run go on until `ticks` more ticks have ended or a box was shown; true for the ticks.
bool runTicks(CameraWindow& cw, int ticks, int limitMs) {
    int seen = 0;
    const auto connection = QObject::connect(&cw.w().Timer1, &TickTimer::timeout, [&] { ++seen; });
    QElapsedTimer timer;
    timer.start();
    while (seen < ticks && cw.boxes.count() == 0 && timer.elapsed() < limitMs)
        QTest::qWait(5);
    QObject::disconnect(connection);
    return seen >= ticks;
}

int pixel(const QImage& page, int x, int y) {
    return page.constScanLine(y)[x];
}

// The fake's picture: a diagonal ramp ((x + y + frame) mod 255) at 10 ms of exposure.
bool isFakeRamp(const QImage& page) {
    const int r0 = pixel(page, 0, 0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (pixel(page, x, y) != (r0 + x + y) % 255) {
                qWarning("pixel (%d, %d) is %d, (0, 0) is %d", x, y, pixel(page, x, y), r0);
                return false;
            }
    return true;
}

// Each pixel one above its left neighbour, or back at 0: the high bytes of the fake's 16-bit
// ramp. Its low bytes (all 255) or any other eight of its bits would not be.
bool isHighByteRamp(const QImage& page) {
    for (int y = 0; y < page.height(); ++y)
        for (int x = 1; x < page.width(); ++x)
            if (const int v = pixel(page, x, y); v != pixel(page, x - 1, y) + 1 && v != 0) {
                qWarning("pixel (%d, %d) is %d, its left neighbour %d", x, y, v,
                         pixel(page, x - 1, y));
                return false;
            }
    return true;
}

// Adds up the skipped counts that the pages of each captured set carry.
struct SkippedOnPages : yol::FrameSetObserver {
    int64_t skipped = 0;
    int sets = 0;
    int failures = 0;
    void setCaptured(const yol::FrameSet& set) override {
        ++sets;
        for (const yol::FrameInfo& frame : set.frames)
            skipped += frame.skipped;
    }
    void captureFailed(int32_t) override { ++failures; }
};

// What the four cameras' streams counted.
yol::StreamCounts countsOf(frmMain& w) {
    yol::StreamCounts sum;
    for (const YolVideo* board : {&w.YolVideo1, &w.YolVideo2})
        for (int page = 0; page < 2; ++page) {
            sum.lostForWantOfBuffer += board->streamCounts(page).lostForWantOfBuffer;
            sum.incompleteFrames += board->streamCounts(page).incompleteFrames;
        }
    return sum;
}

// The sum of the monitor's スキップ column.
int64_t monitorSkipped(frmMain& w) {
    int64_t sum = 0;
    for (const yol::ChannelFigures& c : w.syncMonitor().model().figures().channels)
        sum += c.skipped;
    return sum;
}

}  // namespace

// Answers GigE Vision discovery on its address and nothing else, as a camera that stops
// answering right after the lookup found it.
class DiscoveryOnlyCamera {
public:
    explicit DiscoveryOnlyCamera(const QString& address) {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(3956);
        ::inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr);
        m_bound =
            m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        if (m_bound)
            m_thread = std::thread([this] { answer(); });
    }
    ~DiscoveryOnlyCamera() {
        m_over = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    bool bound() const { return m_bound; }

private:
    void answer() {
        const timeval slice{0, 50000};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
        while (!m_over) {
            unsigned char packet[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(m_socket, packet, sizeof packet, 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            // A discovery command (0x0002) gets its acknowledge (0x0003) with an empty body.
            if (got < 8 || packet[2] != 0x00 || packet[3] != 0x02)
                continue;
            unsigned char ack[8 + 248] = {0x00, 0x00, 0x00, 0x03, 0x00, 248, packet[6], packet[7]};
            ::sendto(m_socket, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    int m_socket = -1;
    bool m_bound = false;
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

class TestGenICamGigE : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setUpGrabAndFreeRunAtOnePercentLoss();
    void cameraKilledDuringFreeRun_data();
    void cameraKilledDuringFreeRun();
    void restartedCameraIsOpenedAgain_data();
    void restartedCameraIsOpenedAgain();
    void settingsWaitForACameraNotOpenedAgain();
    void slidersMovedDuringFreeRun();
    void oneCameraNamedTwoWaysIsRefused();
    void cameraGoneQuietAfterTheLookup();
    void mono16GivesTheTopEightBits();
    void boardZeroTriggerSkew();
    void soakAtFullSize();

private:
    QString settings(const QByteArray& extra = {}, const QByteArray& board0 = {},
                     const QByteArray& size = "Width=640\nHeight=480",
                     int grabTimeoutMs = GrabTimeoutMs);
    QString grabCodeText(int code) const { return QStringLiteral("(%1)").arg(code); }

    QTemporaryDir m_dir;
    QString m_freeRunningXml;
    std::unique_ptr<GigEFakeCamera> m_fakes[4];
};

void TestGenICamGigE::initTestCase() {
    // A failure here ends the suite before any packet is sent.
    const QStringList names = yol::networkInterfaceNames();
    QVERIFY2(names == QStringList{"lo"},
             qPrintable("this suite starts GigE fake cameras and must run where only loopback "
                        "exists (scripts/test makes such a network namespace); interfaces seen: " +
                        names.join(QLatin1Char(' '))));
    QVERIFY2(
        !GigEFakeCamera::program().isEmpty(),
        "arv-fake-gv-camera-0.8 is missing: install Debian's aravis-tools (scripts/test does)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("arv-tool-0.8")).isEmpty(),
             "arv-tool-0.8 is missing: install Debian's aravis-tools-cli (scripts/test does)");
    for (int k = 0; k < 4; ++k) {
        const QString address = QStringLiteral("127.0.0.%1").arg(11 + k);
        QVERIFY2(GigEFakeCamera::addAddress(address), qPrintable(address));
        m_fakes[k] =
            std::make_unique<GigEFakeCamera>(address, QStringLiteral("YOLGV%1").arg(k + 1));
    }
    QVERIFY(m_fakes[0]->start());
    const QByteArray xml = yol::freeRunningFakeXml(m_fakes[0]->address());
    m_fakes[0]->kill();
    QVERIFY2(!xml.isEmpty(), "no GenICam file from arv-tool-0.8");
    m_freeRunningXml = writeTextFile(m_dir, "free-running.xml", xml);
}

void TestGenICamGigE::init() {
    // Board 0's cameras take software triggers; board 1's run free. All lose 1 % of packets.
    for (int k = 0; k < 4; ++k)
        QVERIFY2(m_fakes[k]->start(10, k >= 2 ? m_freeRunningXml : QString()),
                 qPrintable(m_fakes[k]->address()));
}

void TestGenICamGigE::cleanup() {
    for (auto& fake : m_fakes)
        fake->kill();
}

QString TestGenICamGigE::settings(const QByteArray& extra, const QByteArray& board0,
                                  const QByteArray& size, int grabTimeoutMs) {
    const QByteArray cameras0 =
        board0.isEmpty() ? "Camera0=127.0.0.11\nCamera1=127.0.0.12\n" : board0;
    return writeTextFile(m_dir, "gige.ini",
                         "[Rig]\nSource=GenICam\n" + size + "\nExposure=10000\nGrabTimeout=" +
                             QByteArray::number(grabTimeoutMs) + "\n" + extra + "\n[Board0]\n" +
                             cameras0 + "[Board1]\nCamera0=127.0.0.13\nCamera1=127.0.0.14\n");
}

void TestGenICamGigE::setUpGrabAndFreeRunAtOnePercentLoss() {
    const int64_t skippedBefore = yol::genicam::skippedFrames();
    CameraWindow cw;
    // The sample file that the notes on real cameras give for these fakes.
    cw.load(QStringLiteral(YOL_SOURCE_DIR "/settings/genicam-gige-fakes.ini"));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    QVERIFY(cw.w().blnVideoOpen);
    cw.w().cmdGrab->click();
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    // From here on every skipped frame the streams count is one that a set's page carries.
    SkippedOnPages pages;
    const yol::StreamCounts before = countsOf(cw.w());
    const int64_t monitorBefore = monitorSkipped(cw.w());
    cw.w().addFrameSetObserver(&pages);
    cw.w().cmdFreerun->click();
    QElapsedTimer timer;
    timer.start();
    const bool ran = runTicks(cw, 200, FreeRunLimitMs);
    cw.w().cmdFreerun->click();
    cw.w().removeFrameSetObserver(&pages);
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    QVERIFY(ran);
    const yol::StreamCounts after = countsOf(cw.w());
    qInfo(
        "%d free-run sets at 1 %% packet loss in %lld ms; %lld incomplete frames skipped, %llu "
        "frames lost for want of a buffer",
        pages.sets, qlonglong(timer.elapsed()),
        qlonglong(yol::genicam::skippedFrames() - skippedBefore),
        qulonglong(after.lostForWantOfBuffer));
    QVERIFY(yol::genicam::skippedFrames() > skippedBefore);
    QCOMPARE(pages.failures, 0);
    QVERIFY(pages.skipped > 0);
    QCOMPARE(pages.skipped, int64_t(after.incompleteFrames - before.incompleteFrames));
    // The monitor's スキップ column shows the same frames.
    QCOMPARE(monitorSkipped(cw.w()) - monitorBefore, pages.skipped);
    for (int k = 0; k < 2; ++k)
        QVERIFY2(isFakeRamp(cw.w().YolImage1.page(k)), qPrintable(QString::number(k)));
}

void TestGenICamGigE::cameraKilledDuringFreeRun_data() {
    QTest::addColumn<int>("camera");
    QTest::newRow("board 0, software trigger") << 1;
    QTest::newRow("board 1, running free") << 2;
}

void TestGenICamGigE::cameraKilledDuringFreeRun() {
    QFETCH(int, camera);
    CameraWindow cw;
    cw.load(settings({}, {}, "Width=640\nHeight=480", DeadCameraGrabTimeoutMs));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    cw.w().cmdFreerun->click();
    QVERIFY(runTicks(cw, 10, FreeRunLimitMs));

    // One message with the camera-lost code, in time.
    QElapsedTimer timer;
    timer.start();
    m_fakes[camera]->kill();
    QTRY_VERIFY_WITH_TIMEOUT(cw.boxes.count() > 0, DeadCameraGrabTimeoutMs + 10000);
    const qint64 toMessage = timer.elapsed();
    QCOMPARE(cw.boxes.count(), 1);
    QVERIFY2(cw.boxes.texts().front().contains(grabCodeText(err::CameraDisconnected)),
             qPrintable(cw.boxes.texts().front()));
    qInfo("camera %d killed: message after %lld ms", camera + 1, qlonglong(toMessage));
    QVERIFY2(toMessage <= DeadCameraGrabTimeoutMs + 500, qPrintable(QString::number(toMessage)));

    // The window stays usable: free-run stopped, a Grab answers at once, Close is quick.
    QCOMPARE(cw.w().intFreerunState, short(1));
    cw.w().cmdFreerun->click();
    timer.restart();
    cw.w().cmdGrab->click();
    QVERIFY(timer.elapsed() <= 1000);
    QCOMPARE(cw.boxes.count(), 2);
    YolVideo& board = camera < 2 ? cw.w().YolVideo1 : cw.w().YolVideo2;
    timer.restart();
    board.Close();
    qInfo("Close with the dead camera: %lld ms", qlonglong(timer.elapsed()));
    QVERIFY(timer.elapsed() <= 1000);

    // Re-selection while the camera is still gone: the board that holds it fails to open, at once.
    cw.boxes.clear();
    timer.restart();
    cw.w().cmdResetVideoConfFile->click();
    qInfo("re-selection with the camera gone: %lld ms", qlonglong(timer.elapsed()));
    QVERIFY(timer.elapsed() <= 1000);
    QCOMPARE(cw.boxes.count(), 1);
    QVERIFY2(cw.boxes.texts().front().contains(grabCodeText(err::CameraNotFound)),
             qPrintable(cw.boxes.texts().front()));
    QVERIFY(!cw.w().blnVideoOpen);

    // Started again, the camera is found by re-selection in the same process.
    QVERIFY(m_fakes[camera]->start(10, camera >= 2 ? m_freeRunningXml : QString()));
    cw.boxes.clear();
    timer.restart();
    cw.w().cmdResetVideoConfFile->click();
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    QVERIFY(cw.w().blnVideoOpen);
    qInfo("re-selection after the restart: %lld ms", qlonglong(timer.elapsed()));
    cw.w().cmdGrab->click();
    QCOMPARE(cw.boxes.texts().join(" | "), QString());

    // A camera that dies unnoticed: the window's close does not wait on it.
    m_fakes[camera]->kill();
    timer.restart();
    cw.w().close();
    qInfo("window close with a dead camera: %lld ms", qlonglong(timer.elapsed()));
    QVERIFY(timer.elapsed() <= 1000);
}

void TestGenICamGigE::restartedCameraIsOpenedAgain_data() {
    cameraKilledDuringFreeRun_data();
}

// A camera that restarts (its power or its cable gone a moment) has forgotten its set-up and its
// stream. Once it answers again the board opens it anew before the next capture, and Grab takes
// its frames again without a re-selection.
void TestGenICamGigE::restartedCameraIsOpenedAgain() {
    QFETCH(int, camera);
    CameraWindow cw;
    cw.load(settings({}, {}, "Width=640\nHeight=480", DeadCameraGrabTimeoutMs));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    const auto grabFailed = [&] {
        cw.boxes.clear();
        cw.w().cmdGrab->click();
        return cw.boxes.count() > 0;
    };
    QVERIFY(!grabFailed());

    m_fakes[camera]->kill();
    QElapsedTimer timer;
    timer.start();
    while (!cw.boxes.texts().join(" ").contains(grabCodeText(err::CameraDisconnected)) &&
           timer.elapsed() < SetUpLimitMs)
        grabFailed();
    QVERIFY2(cw.boxes.texts().join(" ").contains(grabCodeText(err::CameraDisconnected)),
             qPrintable(cw.boxes.texts().join(" | ")));

    QVERIFY(m_fakes[camera]->start(10, camera >= 2 ? m_freeRunningXml : QString()));
    // The first Grab after the restart may still find it lost: it is asked meanwhile.
    timer.restart();
    while (grabFailed() && timer.elapsed() < SetUpLimitMs) {
    }
    QVERIFY2(cw.boxes.count() == 0, qPrintable(cw.boxes.texts().join(" | ")));
    qInfo("camera %d restarted: Grab good again after %lld ms", camera + 1,
          qlonglong(timer.elapsed()));
    const YolImage& image = camera < 2 ? cw.w().YolImage1 : cw.w().YolImage2;
    const uint64_t id = image.frameInfo(camera & 1).frameId;
    for (int i = 0; i < 5; ++i)
        QVERIFY2(!grabFailed(), qPrintable(cw.boxes.texts().join(" | ")));
    QVERIFY(image.frameInfo(camera & 1).frameId != id);
    // Its pages say that it was opened anew, so that its restarted ids count afresh; the other
    // cameras' do not.
    for (int k = 0; k < 4; ++k) {
        const YolImage& of = k < 2 ? cw.w().YolImage1 : cw.w().YolImage2;
        QCOMPARE(of.frameInfo(k & 1).reopenings, uint32_t(k == camera ? 1 : 0));
    }
}

// A camera that came back but cannot be opened again as the file asks (here it lost its Mono16):
// each capture says why, and a setting meanwhile is kept for it instead of failing with "the
// board is not open".
void TestGenICamGigE::settingsWaitForACameraNotOpenedAgain() {
    CameraWindow cw;
    cw.load(settings("PixelFormat=Mono16", {}, "Width=640\nHeight=480", DeadCameraGrabTimeoutMs));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    const auto grabFailsWith = [&](int code) {
        QElapsedTimer timer;
        timer.start();
        do {
            cw.boxes.clear();
            cw.w().cmdGrab->click();
        } while (!cw.boxes.texts().join(" ").contains(grabCodeText(code)) &&
                 timer.elapsed() < SetUpLimitMs);
        return cw.boxes.texts().join(" ").contains(grabCodeText(code));
    };
    m_fakes[2]->kill();
    QVERIFY(grabFailsWith(err::CameraDisconnected));
    QByteArray withoutMono16;
    {
        QFile xml(m_freeRunningXml);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        withoutMono16 = xml.readAll();
    }
    const qsizetype entry = withoutMono16.indexOf("<EnumEntry Name=\"Mono16\"");
    QVERIFY(entry > 0);
    withoutMono16.remove(entry, withoutMono16.indexOf("</EnumEntry>", entry) + 12 - entry);
    QVERIFY(m_fakes[2]->start(10, writeTextFile(m_dir, "no-mono16.xml", withoutMono16)));
    QVERIFY2(grabFailsWith(err::CameraFeatureMissing), qPrintable(cw.boxes.texts().join(" | ")));

    int32_t code = 0;
    try {
        cw.w().YolVideo2.SetExposure(8000);
    } catch (const YolError& e) {
        code = e.code();
    }
    QCOMPARE(code, 0);
}

// A camera that answers the lookup and then nothing (its power gone, its cable pulled, as the
// program opens it): the board does not open, with the code of a camera that stopped answering,
// not that of a late frame.
void TestGenICamGigE::cameraGoneQuietAfterTheLookup() {
    QVERIFY(GigEFakeCamera::addAddress(QStringLiteral("127.0.0.21")));
    const DiscoveryOnlyCamera quiet(QStringLiteral("127.0.0.21"));
    QVERIFY(quiet.bound());
    CameraWindow cw;
    cw.load(settings({}, "Camera0=127.0.0.21\nCamera1=127.0.0.12\n"));
    QCOMPARE(cw.boxes.count(), 1);
    QVERIFY2(cw.boxes.texts().front().contains(grabCodeText(err::CameraDisconnected)),
             qPrintable(cw.boxes.texts().front()));
    QVERIFY(!cw.w().blnVideoOpen);
}

void TestGenICamGigE::slidersMovedDuringFreeRun() {
    // Exposure and offset changed again and again while free-run captures: each reaches the
    // cameras between captures, on their own threads (a debug build checks every call).
    CameraWindow cw;
    cw.load(settings());
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    int moves = 0;
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++moves;
        cw.w().sldExposure->setValue(5 + moves % 10);
        cw.w().sldOffset->setValue(moves % 40 - 20);
    });
    cw.w().cmdFreerun->click();
    mover.start(7);
    const bool ran = runTicks(cw, 60, FreeRunLimitMs);
    mover.stop();
    cw.w().cmdFreerun->click();
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    QVERIFY(ran);
    qInfo("%d slider moves during 60 free-run sets", moves);
    QVERIFY(moves > 10);
}

void TestGenICamGigE::oneCameraNamedTwoWaysIsRefused() {
    const QString path =
        settings({}, "Camera0=127.0.0.11\nCamera1=" + m_fakes[0]->deviceId().toLatin1() + "\n");
    YolVideo board(0, std::make_shared<yol::BoardLink>());
    board.VideoConfFile(path);
    QElapsedTimer timer;
    timer.start();
    const int devicesBefore = yol::genicam::devicesOpened();
    QCOMPARE(codeOf([&] { board.Open(); }), err::CameraAccessDenied);
    qInfo("refused after %lld ms", qlonglong(timer.elapsed()));
    // Refused by the hold on the address it resolved to, not by the camera refusing a second
    // controller: only the first name made a device.
    QCOMPARE(yol::genicam::devicesOpened() - devicesBefore, 1);
    QCOMPARE(board.LastErrorDetail(),
             "channel 2 (" + m_fakes[0]->deviceId() +
                 "): access denied: another program or channel holds the camera, or it refused a "
                 "write");
    QVERIFY(timer.elapsed() < SetUpLimitMs);
    QVERIFY(!yol::genicam::heldDevice("gige:127.0.0.11"));
}

void TestGenICamGigE::mono16GivesTheTopEightBits() {
    CameraWindow cw;
    cw.load(settings("PixelFormat=Mono16"));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    cw.w().cmdGrab->click();
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    // The fake's 16-bit pixels: a ramp along each row in the high byte, 255 in the low one.
    for (const YolImage* image : {&cw.w().YolImage1, &cw.w().YolImage2})
        for (int k = 0; k < 2; ++k)
            QVERIFY(isHighByteRamp(image->page(k)));
}

void TestGenICamGigE::boardZeroTriggerSkew() {
    // Board 0's two cameras, triggered back to back: how far apart their frames start, on the
    // host's clock as the cameras' timestamps map to it (the fakes' clocks are this host's).
    using yol::genicam::Camera;
    using yol::genicam::OwnedCamera;
    OwnedCamera cameras[2];
    yol::genicam::CameraSetup setup;
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(cameras[k].open(m_fakes[k]->address().toStdString(), setup), 0);
        QCOMPARE(cameras[k].startStream(640, 480), 0);
        QCOMPARE(cameras[k].change([](Camera& c) { return c.setExposure(10000); }), 0);
        QCOMPARE(cameras[k].change([](Camera& c) { return c.setTrigger(1, "Line0"); }), 0);
    }
    QList<double> skews;
    for (int capture = 0; capture < 40; ++capture) {
        const auto began = std::chrono::steady_clock::now();
        const auto deadline = began + std::chrono::seconds(10);
        for (auto& camera : cameras)
            QCOMPARE(camera.arm(deadline), 0);
        int64_t starts[2] = {};
        int skipped = 0;
        for (int k = 0; k < 2; ++k) {
            int32_t code = 0;
            QCOMPARE(cameras[k].waitOutcome(deadline, code), OwnedCamera::Outcome::Held);
            starts[k] = cameras[k].frame().startNs;
            skipped += cameras[k].frame().skipped;
        }
        for (auto& camera : cameras)
            camera.endCapture();
        // A capture that skipped a frame waited for a second trigger: it says nothing of the skew.
        if (skipped == 0)
            skews << std::abs(double(starts[0]) - double(starts[1])) / 1e6;
    }
    for (auto& camera : cameras)
        camera.beginRelease();
    for (auto& camera : cameras)
        camera.finishRelease(OwnedCamera::releaseDeadline());
    QVERIFY(!skews.isEmpty());
    std::sort(skews.begin(), skews.end());
    qInfo(
        "board 0, %lld captures without a skipped frame: frame starts %.2f ms apart (median; "
        "90th percentile %.2f ms, max %.2f ms)",
        qlonglong(skews.size()), skews[skews.size() / 2], skews[skews.size() * 9 / 10],
        skews.back());
}

void TestGenICamGigE::soakAtFullSize() {
    // Free-run on the four cameras at 2048 x 1536 for as long as YOL_GIGE_SOAK_SECONDS says: no
    // capture may fail, and no frame may be lost for want of a buffer. Beyond five minutes QtTest's
    // own limit must be raised too (QTEST_FUNCTION_TIMEOUT, in ms).
    const int seconds = qEnvironmentVariableIntValue("YOL_GIGE_SOAK_SECONDS");
    if (seconds <= 0)
        QSKIP("set YOL_GIGE_SOAK_SECONDS to run the soak");
    CameraWindow cw;
    cw.load(settings({}, {}, "Width=2048\nHeight=1536"));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    SkippedOnPages pages;
    cw.w().addFrameSetObserver(&pages);
    cw.w().cmdFreerun->click();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000LL && cw.boxes.count() == 0)
        QTest::qWait(50);
    cw.w().cmdFreerun->click();
    const double elapsed = timer.elapsed() / 1000.0;
    cw.w().removeFrameSetObserver(&pages);
    const yol::StreamCounts counts = countsOf(cw.w());
    qInfo(
        "soak: %d sets in %.0f s (%.2f a second), %d failed; %lld incomplete frames skipped "
        "(%.2f per set); %llu frames lost for want of a buffer",
        pages.sets, elapsed, pages.sets / elapsed, pages.failures, qlonglong(pages.skipped),
        pages.sets > 0 ? double(pages.skipped) / pages.sets : 0.0,
        qulonglong(counts.lostForWantOfBuffer));
    for (const YolVideo* board : {&cw.w().YolVideo1, &cw.w().YolVideo2})
        for (int page = 0; page < 2; ++page)
            qInfo("channel %d: %llu incomplete frames skipped, %llu lost for want of a buffer",
                  2 * board->board() + page + 1,
                  qulonglong(board->streamCounts(page).incompleteFrames),
                  qulonglong(board->streamCounts(page).lostForWantOfBuffer));
    QCOMPARE(cw.boxes.texts().join(" | "), QString());
    QCOMPARE(counts.lostForWantOfBuffer, uint64_t(0));
    timer.restart();
    cw.w().close();
    qInfo("window close with four live cameras: %lld ms", qlonglong(timer.elapsed()));
}

QTEST_MAIN(TestGenICamGigE)
#include "tst_genicamgige.moc"
