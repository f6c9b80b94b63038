// A board of two GenICam cameras; see GenICamBoard.h.
#include "GenICamCamera.h"  // Aravis and GLib before any Qt header

#include <vector>

#include "Binarize.h"
#include "ErrorCodes.h"
#include "GenICamBoard.h"
#include "GenICamPixels.h"
#include "GenICamSettings.h"
#include "YolImage.h"

namespace yol {

using genicam::Camera;
using genicam::CameraSetup;

// Holds what a board keeps between calls. Opening starts both streams and sends a full set of
// parameters; later changes are compared with `applied`, which also decides how pages are written.
// A capture sets `target`, `deadline` and `capturing` together once both cameras are armed. It
// ends through finish(), or through dropFrames() alone when aborted or closed, and each hands held
// frames back to the streams.
struct GenICamBoard::Rig {
    Camera cameras[2];
    GenICamSettings keys;
    QSize size;
    int grabTimeoutMs = 0;
    CaptureParams applied;
    bool capturing = false;
    // Borrowed from the caller of start(), so the image must stay alive until the capture ends or
    // is aborted.
    YolImage* target = nullptr;
    Camera::TimePoint deadline;
    int32_t lastResult = 0;    // of a capture that busy() saw end, for the wait that follows
    std::vector<uint8_t> row;  // one row's top 8 bits, before binarization

    int32_t openCameras(const BoardSettings& settings);
    int32_t applyToCameras(const CaptureParams& params, bool all);
    int32_t finish(int32_t code);
    int32_t fillPages(YolImage& image);
    int32_t endWithoutFrame(Camera& camera);
    void dropFrames();
    void closeCameras();
};

namespace {

// The page must already have the frame's size and the bit depth of `params`; nothing is checked
// here. With binarize mode 1 each row passes through `row` on its way to packed bits, otherwise it
// lands in the page directly.
void copyFrame(const genicam::FrameView& frame, QImage& page, const CaptureParams& params,
               std::vector<uint8_t>& row) {
    row.resize(std::size_t(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        // Source rows are `stride` apart, which can exceed the pixel bytes when the camera pads
        // its rows.
        const uint8_t* source = frame.pixels + std::size_t(y) * frame.stride;
        uint8_t* eight = params.binarizeMode == 1 ? row.data() : page.scanLine(y);
        genicam::topEightBits(source, frame.format, frame.width, eight);
        if (params.binarizeMode == 1)
            packBits(eight, frame.width, params.binarizeLevel, page.scanLine(y));
    }
}

CameraSetup setupOf(const BoardSettings& settings, const GenICamSettings& keys) {
    CameraSetup setup;
    setup.fakeFrameRate = settings.frameRate;
    setup.pixelFormat = keys.pixelFormat.toStdString();
    setup.packetSize = keys.packetSize;
    setup.gainGiven = keys.gainGiven;
    setup.gain = keys.gain;
    setup.offsetX = keys.offsetX;
    setup.offsetY = keys.offsetY;
    return setup;
}

// Stops at the first failure, so camera 0 may already hold a new value that camera 1 never got.
// Callers then leave `applied` as it was, and repeating the request sends it to both again.
template <typename F>
int32_t onBoth(Camera (&cameras)[2], F&& step) {
    for (Camera& camera : cameras)
        if (const int32_t code = step(camera); code != err::Ok)
            return code;
    return err::Ok;
}

}  // namespace

int32_t GenICamBoard::Rig::openCameras(const BoardSettings& settings) {
    const CameraSetup setup = setupOf(settings, keys);
    for (int page = 0; page < 2; ++page) {
        const int32_t code = cameras[page].open(keys.camera[page].toStdString(), setup);
        if (code != err::Ok)
            return code;
    }
    // Without a size in the file the pages take the first camera's own, and the second follows.
    int width = 0, height = 0;
    if (const int32_t code = cameras[0].size(width, height); code != err::Ok)
        return code;
    // Each dimension falls back by itself: a file giving only width 640, with a first camera of
    // 1280 x 1024, yields 640 x 1024. A camera that would round this size makes startStream()
    // fail.
    size = QSize(settings.widthGiven ? settings.width : width,
                 settings.heightGiven ? settings.height : height);
    return onBoth(cameras, [&](Camera& c) { return c.startStream(size.width(), size.height()); });
}

int32_t GenICamBoard::Rig::applyToCameras(const CaptureParams& params, bool all) {
    // `all` is for a fresh open, when `applied` says nothing about what the cameras hold.
    if (all || params.exposure != applied.exposure) {
        const int32_t code =
            onBoth(cameras, [&](Camera& c) { return c.setExposure(params.exposure); });
        if (code != err::Ok)
            return code;
        // Recorded at once, so a failure further down does not make the next call send the
        // exposure again.
        applied.exposure = params.exposure;
    }
    if (all || params.offset != applied.offset) {
        // An offset of 10 with a scale of 0.5 asks for black level 5.0, which each camera clamps
        // to its own range.
        const double level = params.offset * keys.offsetScale;
        const int32_t code = onBoth(cameras, [&](Camera& c) { return c.setBlackLevel(level); });
        if (code != err::Ok)
            return code;
        applied.offset = params.offset;
    }
    // setTrigger() stops and restarts a running acquisition, so it is worth skipping when the mode
    // is unchanged.
    if (all || params.triggerMode != applied.triggerMode) {
        const std::string line = keys.triggerLine.toStdString();
        const int32_t code =
            onBoth(cameras, [&](Camera& c) { return c.setTrigger(params.triggerMode, line); });
        if (code != err::Ok)
            return code;
    }
    // Sync mode 2: each camera's exposure goes out on the sync line, for board 1's trigger inputs.
    if ((all || params.syncMode != applied.syncMode) && params.syncMode == 2) {
        const std::string line = keys.syncLine.toStdString();
        const int32_t code = onBoth(cameras, [&](Camera& c) { return c.setSyncOutput(line); });
        if (code != err::Ok)
            return code;
    }
    // The channel mode describes the wiring, and binarization happens here: recorded only.
    applied = params;
    return err::Ok;
}

void GenICamBoard::Rig::dropFrames() {
    for (Camera& camera : cameras)
        camera.releaseFrame();
    capturing = false;
    target = nullptr;
}

int32_t GenICamBoard::Rig::fillPages(YolImage& image) {
    const int bits = applied.binarizeMode == 1 ? 1 : 8;
    // Parameters may have changed since the image was set up. An 8-bit page no longer matches once
    // binarize mode 1 is applied, and the capture then fails instead of writing rows of the wrong
    // length.
    if (!image.hasFormat(size.width(), size.height(), bits))
        return err::ImageNotSetUp;
    for (int page = 0; page < 2 && page < image.PageCount(); ++page)
        copyFrame(cameras[page].frame(), image.writablePage(page), applied, row);
    return err::Ok;
}

// The capture's time is up and `camera` has no frame: the camera says why.
int32_t GenICamBoard::Rig::endWithoutFrame(Camera& camera) {
    // Every path through verdict() gives an error code, so finish() leaves the pages alone here.
    return finish(camera.verdict());
}

void GenICamBoard::Rig::closeCameras() {
    dropFrames();
    // Both cameras are let go together, so a close costs one bounded wait, not one per camera.
    for (Camera& camera : cameras)
        camera.beginClose();
    const auto deadline = Camera::Clock::now() + Camera::ReleaseWait;
    for (Camera& camera : cameras)
        camera.finishClose(deadline);
    size = QSize();
}

int32_t GenICamBoard::Rig::finish(int32_t code) {
    // Pages are filled before the frames are dropped, because a buffer given back to its stream
    // can be overwritten by the next frame. With an error code the pages keep their old content.
    if (code == err::Ok)
        code = fillPages(*target);
    dropFrames();
    return code;
}

GenICamBoard::GenICamBoard(int, std::shared_ptr<BoardLink>) : m_rig(std::make_unique<Rig>()) {}

GenICamBoard::~GenICamBoard() {
    close();
}

int32_t GenICamBoard::open(const BoardSettings& settings, CaptureParams& initial) {
    // Both cameras are let go before either is opened, since camera 0 may now be given the name
    // camera 1 was holding.
    close();
    Rig& r = *m_rig;
    int32_t code = genicamSettingsFrom(settings.sourceKeys, r.keys);
    if (code == err::Ok)
        code = r.openCameras(settings);
    initial = CaptureParams{};
    initial.exposure = settings.exposure;
    initial.offset = settings.offset;
    initial.binarizeLevel = settings.binarizeLevel;
    if (code == err::Ok)
        code = r.applyToCameras(initial, true);
    if (code != err::Ok) {
        close();
        return code;
    }
    r.grabTimeoutMs = settings.grabTimeout;
    r.lastResult = err::Ok;
    return err::Ok;
}

// Harmless on a board that was never opened or is already closed.
void GenICamBoard::close() {
    m_rig->closeCameras();
}

int32_t GenICamBoard::apply(const CaptureParams& params) {
    return m_rig->applyToCameras(params, false);
}

QSize GenICamBoard::pageSize() const {
    return m_rig->size;
}

int32_t GenICamBoard::start(YolImage& image) {
    Rig& r = *m_rig;
    if (r.capturing)
        return err::CaptureInProgress;
    r.lastResult = err::Ok;
    // Frames that began before this moment belong to an earlier trigger. Both cameras are
    // triggered back to back, before anything waits.
    const uint64_t startNs = Camera::hostTimeNs();
    if (const int32_t code = onBoth(r.cameras, [&](Camera& c) { return c.arm(startNs); });
        code != err::Ok) {
        r.dropFrames();
        return code;
    }
    // Set only after both cameras are armed, so a failed start leaves no capture for busy() or
    // wait() to find.
    r.target = &image;
    r.deadline = Camera::Clock::now() + std::chrono::milliseconds(r.grabTimeoutMs);
    r.capturing = true;
    return err::Ok;
}

bool GenICamBoard::busy() {
    Rig& r = *m_rig;
    if (!r.capturing)
        return false;
    bool complete = true;
    // Both cameras are polled even when the first still waits, as polling also empties the stream
    // and repeats a due software trigger.
    for (Camera& camera : r.cameras) {
        const Camera::Frame frame = camera.poll();
        if (frame == Camera::Frame::Failed) {
            r.lastResult = r.finish(camera.failure());
            return false;
        }
        complete = complete && frame == Camera::Frame::Held;
    }
    if (complete) {
        r.lastResult = r.finish(err::Ok);
        return false;
    }
    if (Camera::Clock::now() < r.deadline)
        return true;
    // A frame may have arrived since the first poll. If no camera is still waiting, the capture
    // stays open and the next call finishes it or reports the failure.
    for (Camera& camera : r.cameras) {
        if (camera.poll() == Camera::Frame::Waiting) {
            r.lastResult = r.endWithoutFrame(camera);
            break;
        }
    }
    return r.capturing;
}

int32_t GenICamBoard::wait() {
    Rig& r = *m_rig;
    if (!r.capturing) {
        // The result is handed over once; a second wait, or one with no capture started, returns
        // Ok.
        const int32_t result = r.lastResult;
        r.lastResult = err::Ok;
        return result;
    }
    // The deadline is shared: with a 1000 ms timeout, a first camera that takes 900 ms leaves the
    // second 100 ms. Even past the deadline, waitUntil() polls once, so a frame already delivered
    // still counts.
    for (Camera& camera : r.cameras) {
        const Camera::Frame frame = camera.waitUntil(r.deadline);
        if (frame == Camera::Frame::Failed)
            return r.finish(camera.failure());
        if (frame == Camera::Frame::Waiting)
            return r.endWithoutFrame(camera);
    }
    return r.finish(err::Ok);
}

void GenICamBoard::abort() {
    m_rig->dropFrames();
    // Clears an uncollected result too, so a wait after an abort returns Ok.
    m_rig->lastResult = err::Ok;
}

}  // namespace yol
