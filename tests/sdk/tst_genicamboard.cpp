// Both boards on four of Aravis's in-process fake cameras, through YolVideo: opening, settings
// reaching the cameras, captures, time-outs, lost cameras, binarization and buffer release.
#ifdef YOL_HAVE_ARAVIS
#include <arv.h>  // GLib before Qt, whose `signals` keyword its headers would meet

#include "genicam/GenICamCamera.h"
#include "genicam/GenICamInterfaces.h"
#include "genicam/GenICamOwnerThread.h"
#include "genicam/GenICamRegistry.h"

#include "FakeCameraGate.h"
#endif

#include <QProcess>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ErrorCode.h"
#include "ErrorCodes.h"
#include "TestFiles.h"
#include "YolImage.h"
#include "YolVideo.h"

#ifdef YOL_HAVE_ARAVIS

namespace err = yol::err;

namespace {

const char* const Serials[4] = {"YOL-T1", "YOL-T2", "YOL-T3", "YOL-T4"};

std::string cameraName(int channel) {
    return std::string("fake:") + Serials[channel - 1];
}

ArvFakeCamera* fakeCamera(int channel) {
    return heldFakeCamera(cameraName(channel));
}

// The fake's own picture: ((x + y + frame id) mod 255) * (1 + gain + log10(E / 10000)), cut to
// 0..255. Returns true when some frame id makes the whole page match.
bool isFakeRamp(const QImage& page, int exposureUs) {
    const double scale = 1.0 + std::log10(exposureUs / 10000.0);
    auto expected = [&](int r0, int x, int y) {
        const double v = ((r0 + x + y) % 255) * scale;
        return v < 0 ? 0 : v > 255 ? 255 : int(v);
    };
    for (int r0 = 0; r0 < 255; ++r0) {
        bool all = true;
        for (int y = 0; y < page.height() && all; ++y)
            for (int x = 0; x < page.width() && all; ++x)
                all = page.constScanLine(y)[x] == expected(r0, x, y);
        if (all)
            return true;
    }
    return false;
}

// A Mono8 picture of the test's choosing, drawn by the fake's stream thread into a buffer of the
// rig's page size.
struct Fill {
    int width = 0;
    int height = 0;
    std::function<uint8_t(int x, int y)> level;

    static void run(ArvBuffer* buffer, void* self, guint32, guint32, ArvPixelFormat) {
        const Fill& fill = *static_cast<Fill*>(self);
        std::size_t ignored = 0;
        auto* data =
            static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &ignored)));
        for (int y = 0; y < fill.height; ++y)
            for (int x = 0; x < fill.width; ++x)
                data[y * fill.width + x] = fill.level(x, y);
    }
};

// The same, for a camera set to 16 bits a pixel: each level in the high byte of a little-endian
// word, and a low byte that the pages must not show.
struct Fill16 {
    int width = 0;
    int height = 0;
    std::function<uint8_t(int x, int y)> level;

    static void run(ArvBuffer* buffer, void* self, guint32, guint32, ArvPixelFormat) {
        const Fill16& fill = *static_cast<Fill16*>(self);
        std::size_t ignored = 0;
        auto* data =
            static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &ignored)));
        for (int y = 0; y < fill.height; ++y)
            for (int x = 0; x < fill.width; ++x) {
                data[2 * (y * fill.width + x)] = 0x5a;
                data[2 * (y * fill.width + x) + 1] = fill.level(x, y);
            }
    }
};

// Each frame drawn with its own number in its first four pixels, and when it was drawn, for telling
// a frame that began before a capture from one that began after it.
struct StampedFill {
    int width = 0;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> drawn;  // by number

    static void run(ArvBuffer* buffer, void* self, guint32, guint32, ArvPixelFormat) {
        StampedFill& fill = *static_cast<StampedFill*>(self);
        std::size_t ignored = 0;
        auto* data =
            static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &ignored)));
        {
            std::lock_guard lock(fill.mutex);
            const uint32_t number = uint32_t(fill.drawn.size());
            fill.drawn.push_back(std::chrono::steady_clock::now());
            for (int i = 0; i < 4; ++i)
                data[i] = uint8_t(number >> (8 * i));
        }
        // Drawing takes a while, as a frame's transfer does: a capture often begins meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    static uint32_t numberOn(const QImage& page) {
        const uchar* p = page.constScanLine(0);
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    std::chrono::steady_clock::time_point drawnAt(uint32_t number) {
        std::lock_guard lock(mutex);
        return number < drawn.size() ? drawn[number] : std::chrono::steady_clock::time_point{};
    }
};

// A feature of a held fake camera, as Aravis shows it.
QString featureText(int channel, const char* feature) {
    ArvGcNode* node =
        arv_device_get_feature(yol::genicam::heldDevice(cameraName(channel)), feature);
    GError* error = nullptr;
    const char* text =
        node ? arv_gc_feature_node_get_value_as_string(ARV_GC_FEATURE_NODE(node), &error) : nullptr;
    const QString result = text ? QString::fromUtf8(text) : QStringLiteral("(none)");
    g_clear_error(&error);
    return result;
}

// Both boards opened on one settings file and set up for four-channel capture as the window does.
struct FakeRig {
    FakeRig(const QTemporaryDir& dir, const QByteArray& extra) {
        const QByteArray text =
            "[Rig]\nSource=GenICam\nExposure=10000\n" + extra +
            "\n[Board0]\nCamera0=fake:" + Serials[0] + "\nCamera1=fake:" + Serials[1] +
            "\n[Board1]\nCamera0=fake:" + Serials[2] + "\nCamera1=fake:" + Serials[3] + "\n";
        const QString path = writeTextFile(dir, "fake.ini", text);
        for (int b = 0; b < 2; ++b) {
            boards[b] = std::make_unique<YolVideo>(b, link);
            boards[b]->VideoConfFile(path);
            openCode[b] = codeOf([&] { boards[b]->Open(); });
            images[b].PageCount(2);
        }
    }
    // 0, or the first error code of opening and set-up.
    int32_t setUp() {
        for (int b = 0; b < 2; ++b) {
            if (openCode[b] != 0)
                return openCode[b];
            const int32_t code = codeOf([&] {
                boards[b]->SetChannelMode(2);
                boards[b]->SetSyncMode(b == 0 ? 2 : 1);
                boards[b]->SetTriggerMode(b == 0 ? 1 : 2);
                boards[b]->SetupImage(images[b]);
            });
            if (code != 0)
                return code;
        }
        return 0;
    }
    void setupImages() {
        for (int b = 0; b < 2; ++b)
            boards[b]->SetupImage(images[b]);
    }
    // The untimed capture of the window: board 1 started, board 0 captured, board 1 awaited.
    void grabAll() {
        boards[1]->GrabStart(images[1]);
        boards[0]->Grab(images[0]);
        boards[1]->GrabWait();
    }
    // A frame that was being drawn while a setting changed can still arrive once; the capture
    // after it sees the change, on a real camera as on the fake.
    void grabAfterChange() {
        grabAll();
        grabAll();
    }
    const QImage& page(int channel) const {
        return images[(channel - 1) / 2].page((channel - 1) % 2);
    }
    void forEachBoard(const std::function<void(YolVideo&)>& f) {
        for (auto& board : boards)
            f(*board);
    }

    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>();
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
    int32_t openCode[2] = {-1, -1};
};

}  // namespace

class TestGenICamBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void openAndClose_data();
    void openAndClose();
    void closesDuringACapture();
    void refusesToOpen_data();
    void refusesToOpen();
    void missingTriggerLineFailsSetUp();
    void offsetWithoutBlackLevelIsIgnored();
    void exposureReachesTheCameras_data();
    void exposureReachesTheCameras();
    void grabFillsEachChannelFromItsCamera();
    void freeRun();
    void timedPathPollsTheBoard();
    void cameraThatDeliversNothingTimesOut();
    void lostCameraFailsTheCaptureUntilItAnswers();
    void staleFramesAreNeverTaken();
    void pagesCarryTheirFrames();
    void settingsDuringFreeRun();
    void callOffTheOwnerThreadIsCaught();
    void quietJobsRunInTheirTurn();
    void binarizesLikeTheSimulatedRig_data();
    void binarizesLikeTheSimulatedRig();
    void noGrowthOverAThousandCaptures();
    void pagesKeptLongKeepTheirPixels();
    void cameraSetupReachesTheCameras_data();
    void cameraSetupReachesTheCameras();
    void cameraRefusesItsSetup_data();
    void cameraRefusesItsSetup();
    void deepPixelsShowTheirTopEightBits();

private:
    QTemporaryDir m_dir;
};

void TestGenICamBoard::initTestCase() {
    // Fake cameras need no lookup; a name that would look a camera up fails here without one.
    yol::genicam::disableDeviceInterfaces();
}

void TestGenICamBoard::cleanup() {
    // Whatever a test did, every camera and buffer is released once its boards are gone; a
    // camera that was lost is released in the background, soon after.
    QTRY_COMPARE_WITH_TIMEOUT(yol::genicam::liveFrameBuffers(), 0, 10000);
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(!yol::genicam::heldDevice(cameraName(channel)));
}

void TestGenICamBoard::openAndClose_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QSize>("size");
    QTest::newRow("size from the file") << QByteArray("Width=320\nHeight=200") << QSize(320, 200);
    QTest::newRow("the cameras' own size") << QByteArray() << QSize(512, 512);
    QTest::newRow("width only") << QByteArray("Width=100") << QSize(100, 512);
}

void TestGenICamBoard::openAndClose() {
    QFETCH(QByteArray, extra);
    QFETCH(QSize, size);
    FakeRig rig(m_dir, extra);
    QCOMPARE(rig.boards[0]->GetLastError(), 0);
    QCOMPARE(rig.boards[1]->GetLastError(), 0);
    QCOMPARE(rig.setUp(), 0);
    for (const YolImage& image : rig.images)
        QCOMPARE(QSize(image.ImageWidth(), image.ImageHeight()), size);
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(yol::genicam::heldDevice(cameraName(channel)));
    QVERIFY(yol::genicam::liveFrameBuffers() > 0);

    rig.forEachBoard([](YolVideo& board) { board.Close(); });
    QVERIFY(!yol::genicam::heldDevice(cameraName(1)));
    // The pages may still show the cameras' buffers themselves: those go with the pages.
    for (YolImage& image : rig.images)
        image = YolImage();
    QCOMPARE(yol::genicam::liveFrameBuffers(), 0);
    for (YolImage& image : rig.images)
        image.PageCount(2);
    // Closed cameras can be opened again, by the same boards.
    rig.forEachBoard([](YolVideo& board) { board.Open(); });
    QCOMPARE(rig.setUp(), 0);
    rig.grabAll();
}

void TestGenICamBoard::closesDuringACapture() {
    FakeRig rig(m_dir, "Width=64\nHeight=48");
    QCOMPARE(rig.setUp(), 0);
    rig.boards[0]->GrabStart(rig.images[0]);
    rig.boards[1]->GrabStart(rig.images[1]);
    rig.boards[0]->Close();
    rig.boards[1]->GrabAbort();
    QCOMPARE(rig.boards[1]->GrabBusy(), 0);
    rig.boards[1]->GrabWait();  // returns at once after the abort
}

void TestGenICamBoard::refusesToOpen_data() {
    QTest::addColumn<QByteArray>("board0");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::newRow("no such camera")
        << QByteArray("Camera0=yol-no-such-camera\nCamera1=fake:YOL-T2") << int(err::CameraNotFound)
        << "channel 1 (yol-no-such-camera): camera not found";
    QTest::newRow("second channel not named")
        << QByteArray("Camera0=fake:YOL-T1") << int(err::CameraNotNamed)
        << "{file}: no Camera1: each board names its two cameras";
    QTest::newRow("one camera for both channels")
        << QByteArray("Camera0=fake:YOL-T1\nCamera1=fake:YOL-T1") << int(err::CameraAccessDenied)
        << "channel 2 (fake:YOL-T1): access denied: another program or channel holds the camera, "
           "or it refused a write";
    QTest::newRow("larger than the sensor")
        << QByteArray("Camera0=fake:YOL-T1\nCamera1=fake:YOL-T2\nWidth=4096")
        << int(err::CameraValueRejected)
        << "channel 1 (fake:YOL-T1): the camera does not take a size or value: [Width] Value "
           "'4096' greater than allowed maximum '2048'";
    QTest::newRow("pixel format the camera lacks")
        << QByteArray("Camera0=fake:YOL-T1\nCamera1=fake:YOL-T2\nPixelFormat=Mono12Packed")
        << int(err::CameraFeatureMissing)
        << "channel 1 (fake:YOL-T1): the camera lacks a feature it needs: no PixelFormat "
           "Mono12Packed";
    QTest::newRow("bad fake serial")
        << QByteArray("Camera0=fake:\nCamera1=fake:YOL-T2") << int(err::SettingsValueOutOfRange)
        << "{file}:4: Camera0=fake:: not a device id, an IPv4 address or fake:SERIAL (1 to 15 "
           "letters, digits, _ . -)";
    QTest::newRow("packet size out of range")
        << QByteArray("Camera0=fake:YOL-T1\nCamera1=fake:YOL-T2\nPacketSize=70000")
        << int(err::SettingsValueOutOfRange)
        << "{file}:6: PacketSize=70000: not a number, or out of its range";
}

void TestGenICamBoard::refusesToOpen() {
    QFETCH(QByteArray, board0);
    QFETCH(int, code);
    QFETCH(QString, detail);
    const QString path =
        writeTextFile(m_dir, "refused.ini", "[Rig]\nSource=GenICam\n[Board0]\n" + board0 + "\n");
    YolVideo board(0, std::make_shared<yol::BoardLink>());
    board.VideoConfFile(path);
    QCOMPARE(codeOf([&] { board.Open(); }), code);
    QCOMPARE(board.GetLastError(), code);
    QCOMPARE(board.LastErrorDetail(), QString(detail).replace(QLatin1String("{file}"), path));
    QVERIFY(!board.isOpen());
    // A camera opened before the failure is released with it.
    QVERIFY(!yol::genicam::heldDevice("fake:YOL-T1"));
    QVERIFY(!yol::genicam::heldDevice("fake:YOL-T2"));
}

void TestGenICamBoard::missingTriggerLineFailsSetUp() {
    FakeRig rig(m_dir, "Width=64\nHeight=48\nTriggerLine=Line7");
    QCOMPARE(rig.openCode[1], 0);
    YolVideo& board = *rig.boards[1];
    QCOMPARE(codeOf([&] { board.SetTriggerMode(2); }), err::CameraFeatureMissing);
    QCOMPARE(board.GetLastError(), err::CameraFeatureMissing);
    // Aravis's own words name the line the camera lacks.
    QVERIFY2(board.LastErrorDetail().contains(": the camera lacks a feature it needs: ") &&
                 board.LastErrorDetail().contains(QLatin1String("Line7")),
             qPrintable(board.LastErrorDetail()));
    // The board stays usable on the trigger it had.
    board.SetupImage(rig.images[1]);
    board.Grab(rig.images[1]);
}

void TestGenICamBoard::offsetWithoutBlackLevelIsIgnored() {
    FakeRig rig(m_dir, "Width=64\nHeight=48");
    QCOMPARE(rig.setUp(), 0);
    QVERIFY(!arv_device_is_feature_available(yol::genicam::heldDevice(cameraName(1)), "BlackLevel",
                                             nullptr));
    rig.forEachBoard([](YolVideo& board) { board.SetOffset(-100); });
    QCOMPARE(rig.boards[0]->GetLastError(), 0);
    QCOMPARE(rig.boards[1]->GetOffset(), -100);
    rig.grabAll();
}

void TestGenICamBoard::exposureReachesTheCameras_data() {
    QTest::addColumn<int>("exposure");
    QTest::addColumn<double>("atCamera");
    QTest::newRow("1 ms: the fake is black") << 1000 << 1000.0;
    QTest::newRow("5 ms") << 5000 << 5000.0;
    QTest::newRow("10 ms: full range") << 10000 << 10000.0;
    QTest::newRow("250 ms saturates") << 250000 << 250000.0;
    QTest::newRow("below the camera's minimum") << 1 << 10.0;
}

void TestGenICamBoard::exposureReachesTheCameras() {
    QFETCH(int, exposure);
    QFETCH(double, atCamera);
    FakeRig rig(m_dir, "Width=96\nHeight=40");
    QCOMPARE(rig.setUp(), 0);
    rig.forEachBoard([&](YolVideo& board) { board.SetExposure(exposure); });
    QCOMPARE(rig.boards[1]->GetExposure(), exposure);
    rig.grabAfterChange();
    for (int channel = 1; channel <= 4; ++channel) {
        ArvDevice* device = yol::genicam::heldDevice(cameraName(channel));
        QCOMPARE(arv_device_get_float_feature_value(device, "ExposureTimeAbs", nullptr), atCamera);
        QVERIFY2(isFakeRamp(rig.page(channel), int(atCamera)),
                 qPrintable(QString::number(channel)));
    }
}

void TestGenICamBoard::grabFillsEachChannelFromItsCamera() {
    Fill fills[4];  // outlives the rig, whose stream threads use it
    FakeRig rig(m_dir, "Width=33\nHeight=20");
    QCOMPARE(rig.setUp(), 0);
    for (int k = 1; k <= 4; ++k) {
        fills[k - 1] = Fill{33, 20, [k](int x, int y) { return uint8_t(40 * k + (x + y) % 7); }};
        arv_fake_camera_set_fill_pattern(fakeCamera(k), &Fill::run, &fills[k - 1]);
    }
    rig.grabAfterChange();
    for (int k = 1; k <= 4; ++k) {
        const QImage& page = rig.page(k);
        QCOMPARE(page.format(), QImage::Format_Grayscale8);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 33; ++x)
                QCOMPARE(int(page.constScanLine(y)[x]), 40 * k + (x + y) % 7);
    }
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), nullptr, nullptr);
}

void TestGenICamBoard::freeRun() {
    // The free-run tick captures again and again; every capture takes a frame newer than the last.
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=200");
    QCOMPARE(rig.setUp(), 0);
    int previous[4] = {-1, -1, -1, -1};
    for (int tick = 0; tick < 20; ++tick) {
        rig.grabAll();
        for (int k = 1; k <= 4; ++k) {
            const int corner = rig.page(k).constScanLine(0)[0];
            QVERIFY2(corner != previous[k - 1], qPrintable(QStringLiteral("tick %1").arg(tick)));
            previous[k - 1] = corner;
        }
    }
}

void TestGenICamBoard::timedPathPollsTheBoard() {
    FakeRig rig(m_dir, "Width=64\nHeight=48");
    QCOMPARE(rig.setUp(), 0);
    rig.boards[1]->GrabStart(rig.images[1]);
    rig.boards[0]->GrabStart(rig.images[0]);
    QTRY_COMPARE_WITH_TIMEOUT(rig.boards[1]->GrabBusy(), 0, 5000);
    rig.boards[0]->GrabWait();
    for (int k = 1; k <= 4; ++k)
        QVERIFY(isFakeRamp(rig.page(k), 10000));
}

void TestGenICamBoard::cameraThatDeliversNothingTimesOut() {
    FakeCameraGate gate;  // outlives the rig, whose stream thread it holds
    FakeRig rig(m_dir, "Width=64\nHeight=48\nGrabTimeout=200");
    const auto opened = qScopeGuard([&] { gate.release(); });
    QCOMPARE(rig.setUp(), 0);
    rig.grabAll();
    const QImage before[2] = {rig.page(3), rig.page(4)};
    arv_fake_camera_set_fill_pattern(fakeCamera(3), &FakeCameraGate::run, &gate);
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered.load(), 5000);

    YolVideo& board = *rig.boards[1];
    QCOMPARE(codeOf([&] { board.Grab(rig.images[1]); }), err::CameraTimeout);
    QCOMPARE(board.GetLastError(), err::CameraTimeout);
    QCOMPARE(board.LastErrorDetail(),
             QStringLiteral("channel 3 (fake:YOL-T3): no frame within GrabTimeout"));
    // Neither page changed, though the board's other camera delivered its frame.
    QCOMPARE(rig.page(3), before[0]);
    QCOMPARE(rig.page(4), before[1]);

    gate.release();
    arv_fake_camera_set_fill_pattern(fakeCamera(3), nullptr, nullptr);
    board.Grab(rig.images[1]);  // may take the frame the gate held
    board.Grab(rig.images[1]);
    QVERIFY(isFakeRamp(rig.page(3), 10000));
}

void TestGenICamBoard::lostCameraFailsTheCaptureUntilItAnswers() {
    FakeRig rig(m_dir, "Width=64\nHeight=48");
    QCOMPARE(rig.setUp(), 0);
    // What Aravis reports when a camera stops answering, as when its cable is pulled.
    g_signal_emit_by_name(yol::genicam::heldDevice(cameraName(2)), "control-lost");
    YolVideo& board = *rig.boards[0];
    QCOMPARE(codeOf([&] { board.Grab(rig.images[0]); }), err::CameraDisconnected);
    QCOMPARE(board.LastErrorDetail(),
             QStringLiteral("channel 2 (fake:YOL-T2): the camera was disconnected or stopped "
                            "answering"));
    // The other board goes on.
    rig.boards[1]->Grab(rig.images[1]);
    // The fake still answers: once asked, it is used again without a new Open.
    QTRY_COMPARE_WITH_TIMEOUT(codeOf([&] { board.Grab(rig.images[0]); }), 0, 5000);
    board.SetExposure(2000);
    rig.grabAll();
}

void TestGenICamBoard::staleFramesAreNeverTaken() {
    // Cameras running free faster than the captures: between two captures each stream holds
    // frames drawn before the next capture began, and a frame is often being drawn as it begins.
    StampedFill fills[4];
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=200");
    QCOMPARE(rig.setUp(), 0);
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), &StampedFill::run, &fills[k - 1]);
    const auto unhook = qScopeGuard([&] {
        for (int k = 1; k <= 4; ++k)
            arv_fake_camera_set_fill_pattern(fakeCamera(k), nullptr, nullptr);
    });
    rig.grabAll();
    for (int capture = 0; capture < 60; ++capture) {
        QTest::qWait(capture % 3 == 0 ? 15 : 1);
        const auto began = std::chrono::steady_clock::now();
        rig.grabAll();
        for (int k = 1; k <= 4; ++k) {
            const uint32_t number = StampedFill::numberOn(rig.page(k));
            QVERIFY2(fills[k - 1].drawnAt(number) >= began,
                     qPrintable(QStringLiteral("capture %1, channel %2: frame %3 drawn before it")
                                    .arg(capture)
                                    .arg(k)
                                    .arg(number)));
        }
    }
}

void TestGenICamBoard::pagesCarryTheirFrames() {
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=200");
    QCOMPARE(rig.setUp(), 0);
    uint64_t previous[4] = {};
    for (int capture = 0; capture < 10; ++capture) {
        const auto began = std::chrono::steady_clock::now().time_since_epoch();
        rig.grabAll();
        const auto ended = std::chrono::steady_clock::now().time_since_epoch();
        for (int k = 1; k <= 4; ++k) {
            const yol::FrameInfo info = rig.images[(k - 1) / 2].frameInfo((k - 1) % 2);
            QVERIFY2(info.frameId > previous[k - 1], qPrintable(QString::number(k)));
            previous[k - 1] = info.frameId;
            QCOMPARE(info.skipped, 0);
            // The fake stamps its frames as it draws them: within the capture, on the host's
            // monotonic clock, give or take the offset's spread.
            const auto slack = std::chrono::milliseconds(50);
            QVERIFY(std::chrono::nanoseconds(info.startNs) >= began - slack);
            QVERIFY(std::chrono::nanoseconds(info.startNs) <= ended + slack);
            // A frame lent as the page starts on a cache line, as the pages the board fills do.
            QCOMPARE(reinterpret_cast<quintptr>(rig.page(k).constBits()) % 64, quintptr(0));
        }
    }
    QCOMPARE(rig.boards[0]->streamCounts(0).incompleteFrames, uint64_t(0));
}

void TestGenICamBoard::settingsDuringFreeRun() {
    // The sliders of the window, moved while free-run captures: each setting reaches the cameras
    // between captures, on their own threads (a debug build checks every call).
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=500");
    QCOMPARE(rig.setUp(), 0);
    for (int tick = 0; tick < 100; ++tick) {
        rig.boards[1]->GrabStart(rig.images[1]);
        rig.boards[0]->GrabStart(rig.images[0]);
        rig.forEachBoard([&](YolVideo& board) {
            board.SetExposure(2000 + 100 * (tick % 50));
            board.SetOffset(tick % 20 - 10);
        });
        rig.boards[0]->GrabWait();
        rig.boards[1]->GrabWait();
    }
    rig.forEachBoard([](YolVideo& board) { board.SetExposure(7000); });
    rig.grabAfterChange();
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(arv_device_get_float_feature_value(yol::genicam::heldDevice(cameraName(channel)),
                                                    "ExposureTimeAbs", nullptr),
                 7000.0);
}

void TestGenICamBoard::callOffTheOwnerThreadIsCaught() {
    if (!yol::genicam::ownerCheckEnabled())
        QSKIP("a release build: calls are not checked against their owner thread");
    if (qEnvironmentVariableIsSet("YOL_CROSSING_CALL")) {
        yol::genicam::Camera camera;
        camera.bindOwner(std::thread::id());  // no thread's
        camera.probe();
        return;
    }
    // The crossing call ends the process: it is made in a process of its own.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("YOL_CROSSING_CALL"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"callOffTheOwnerThreadIsCaught"});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    QVERIFY2(child.readAllStandardError().contains("probe called off its camera's owner thread"),
             "no message");
}

void TestGenICamBoard::quietJobsRunInTheirTurn() {
    // A frame given back quietly must be back before the next capture, and back in the end even
    // when no capture follows.
    std::mutex mutex;
    std::vector<int> ran;
    auto job = [&](int k) {
        return [&, k] {
            std::lock_guard lock(mutex);
            ran.push_back(k);
        };
    };
    auto ranSoFar = [&] {
        std::lock_guard lock(mutex);
        return ran;
    };
    yol::genicam::OwnerThread thread({});
    thread.postQuietly(job(1));
    thread.postQuietly(job(2));
    thread.post(job(3));
    QTRY_COMPARE_WITH_TIMEOUT(ranSoFar().size(), size_t(3), 5000);
    QCOMPARE(ranSoFar(), (std::vector<int>{1, 2, 3}));
    thread.postQuietly(job(4));
    QTRY_COMPARE_WITH_TIMEOUT(ranSoFar().size(), size_t(4), 5000);
    QCOMPARE(ranSoFar().back(), 4);
}

void TestGenICamBoard::binarizesLikeTheSimulatedRig_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("128") << 128;
    QTest::newRow("0: every pixel white") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("255: only full white") << 255;
}

void TestGenICamBoard::binarizesLikeTheSimulatedRig() {
    // A width that is not a whole number of bytes, and a picture that runs through every level.
    QFETCH(int, level);
    constexpr int Width = 301, Height = 16;
    Fill fill{Width, Height, [](int x, int y) { return uint8_t((x + 37 * y) & 255); }};
    FakeRig rig(m_dir, "Width=301\nHeight=16");
    QCOMPARE(rig.setUp(), 0);
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), &Fill::run, &fill);
    rig.forEachBoard([&](YolVideo& board) {
        board.SetBinarizeLevel(level);
        board.SetBinarizeMode(1);
    });
    rig.setupImages();
    rig.grabAfterChange();
    for (int k = 1; k <= 4; ++k) {
        const QImage& page = rig.page(k);
        QCOMPARE(page.format(), QImage::Format_Mono);
        QCOMPARE(page.color(1), qRgb(255, 255, 255));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                QCOMPARE(page.pixelIndex(x, y), ((x + 37 * y) & 255) >= level ? 1 : 0);
    }
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), nullptr, nullptr);
}

void TestGenICamBoard::noGrowthOverAThousandCaptures() {
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=1000");
    QCOMPARE(rig.setUp(), 0);
    const int buffers = yol::genicam::liveFrameBuffers();
    QVERIFY(buffers > 0);
    QImage shown[4];  // panes keep the last frame they drew
    for (int capture = 0; capture < 1000; ++capture) {
        rig.grabAll();
        for (int k = 1; k <= 4; ++k)
            shown[k - 1] = rig.page(k);
    }
    QCOMPARE(yol::genicam::liveFrameBuffers(), buffers);
    rig.forEachBoard([](YolVideo& board) { board.Close(); });
    // What the panes and the pages still show goes with them.
    for (QImage& page : shown)
        page = QImage();
    for (YolImage& image : rig.images)
        image = YolImage();
    QCOMPARE(yol::genicam::liveFrameBuffers(), 0);
}

void TestGenICamBoard::pagesKeptLongKeepTheirPixels() {
    // A recorder or a monitor may keep pages for a while; a page that shows a camera's buffer
    // itself keeps it out of the stream until the last copy is gone, and captures go on meanwhile.
    FakeRig rig(m_dir, "Width=64\nHeight=48\nFrameRate=100");
    QCOMPARE(rig.setUp(), 0);
    const int buffers = yol::genicam::liveFrameBuffers();
    std::vector<std::pair<QImage, QImage>> kept;  // a page as handed out, and a deep copy of it
    // More captures than the streams have buffers.
    for (int capture = 0; capture < 80; ++capture) {
        rig.grabAll();
        for (int k = 1; k <= 4; ++k) {
            const QImage& page = rig.page(k);
            kept.emplace_back(page, page.copy());
        }
    }
    for (const auto& [page, copy] : kept)
        QCOMPARE(page, copy);
    kept.clear();
    rig.grabAll();
    QCOMPARE(yol::genicam::liveFrameBuffers(), buffers);
}

void TestGenICamBoard::cameraSetupReachesTheCameras_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("value");
    QTest::newRow("gain") << QByteArray("Gain=5") << "GainRaw"
                          << "5";
    QTest::newRow("gain limited to the camera's range") << QByteArray("Gain=99") << "GainRaw"
                                                        << "10";
    QTest::newRow("region offset x") << QByteArray("OffsetX=8\nOffsetY=4") << "OffsetX"
                                     << "8";
    QTest::newRow("region offset y") << QByteArray("OffsetX=8\nOffsetY=4") << "OffsetY"
                                     << "4";
    QTest::newRow("pixel format") << QByteArray("PixelFormat=Mono16") << "PixelFormat"
                                  << "Mono16";
    QTest::newRow("packet size, on a camera that is not GigE")
        << QByteArray("PacketSize=9000") << "PixelFormat"
        << "Mono8";
    QTest::newRow("sync line, on a camera without lines")
        << QByteArray("SyncLine=Line3") << "PixelFormat"
        << "Mono8";
}

void TestGenICamBoard::cameraSetupReachesTheCameras() {
    QFETCH(QByteArray, extra);
    QFETCH(QString, feature);
    QFETCH(QString, value);
    FakeRig rig(m_dir, "Width=64\nHeight=48\n" + extra);
    QCOMPARE(rig.setUp(), 0);  // board 0 in sync mode 2
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(featureText(channel, feature.toLatin1().constData()), value);
    rig.grabAll();
}

void TestGenICamBoard::cameraRefusesItsSetup_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("code");
    QTest::newRow("a pixel format the camera lacks")
        << QByteArray("PixelFormat=Mono10") << int(err::CameraFeatureMissing);
    QTest::newRow("a region beyond the sensor")
        << QByteArray("OffsetX=5000") << int(err::CameraValueRejected);
}

void TestGenICamBoard::cameraRefusesItsSetup() {
    QFETCH(QByteArray, extra);
    QFETCH(int, code);
    FakeRig rig(m_dir, "Width=64\nHeight=48\n" + extra);
    QCOMPARE(rig.openCode[0], code);
    QCOMPARE(rig.openCode[1], code);
}

void TestGenICamBoard::deepPixelsShowTheirTopEightBits() {
    constexpr int Width = 37, Height = 16;
    Fill16 fill{Width, Height, [](int x, int y) { return uint8_t(7 * x + 29 * y); }};
    FakeRig rig(m_dir, "Width=37\nHeight=16\nPixelFormat=Mono16");
    QCOMPARE(rig.setUp(), 0);
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), &Fill16::run, &fill);
    rig.grabAfterChange();
    for (int k = 1; k <= 4; ++k)
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                QCOMPARE(int(rig.page(k).constScanLine(y)[x]), int(uint8_t(7 * x + 29 * y)));
    // Binarized, the top 8 bits are compared with the level.
    rig.forEachBoard([](YolVideo& board) {
        board.SetBinarizeLevel(100);
        board.SetBinarizeMode(1);
    });
    rig.setupImages();
    rig.grabAfterChange();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            QCOMPARE(rig.page(1).pixelIndex(x, y), uint8_t(7 * x + 29 * y) >= 100 ? 1 : 0);
    for (int k = 1; k <= 4; ++k)
        arv_fake_camera_set_fill_pattern(fakeCamera(k), nullptr, nullptr);
}

#else

class TestGenICamBoard : public QObject {
    Q_OBJECT
private slots:
    void withoutAravis() { QSKIP("built without Aravis: no GenICam source"); }
};

#endif

QTEST_GUILESS_MAIN(TestGenICamBoard)
#include "tst_genicamboard.moc"
