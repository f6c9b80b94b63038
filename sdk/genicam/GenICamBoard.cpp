// A board of two GenICam cameras; see GenICamBoard.h.
#include "GenICamOwnedCamera.h"  // Aravis and GLib before any Qt header

#include <algorithm>
#include <vector>

#include "Binarize.h"
#include "ErrorCodes.h"
#include "FrameInfo.h"
#include "GenICamBoard.h"
#include "GenICamPixels.h"
#include "GenICamSettings.h"
#include "YolError.h"
#include "YolImage.h"

namespace yol {

using genicam::Camera;
using genicam::CameraSetup;
using genicam::OwnedCamera;
using Outcome = OwnedCamera::Outcome;

namespace {

// Past a capture's deadline, how long the window's thread waits for a camera's owner thread to end
// the capture (it may be inside a command that Aravis is still retrying).
constexpr auto OutcomeGrace = std::chrono::milliseconds(400);

void copyFrame(const genicam::FrameView& frame, QImage& page, const CaptureParams& params,
               std::vector<uint8_t>& row) {
    row.resize(std::size_t(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        uint8_t* eight = params.binarizeMode == 1 ? row.data() : page.scanLine(y);
        genicam::topEightBits(frame.pixels, frame.stride, frame.format, frame.width, y, eight);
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

// What a camera's failure code means, for a log line beside it.
QString whatFailed(int32_t code) {
    switch (code) {
        case err::CameraNotFound:
            return QStringLiteral("camera not found");
        case err::CameraAccessDenied:
            return QStringLiteral(
                "access denied: another program or channel holds the camera, "
                "or it refused a write");
        case err::CameraFeatureMissing:
            return QStringLiteral("the camera lacks a feature it needs");
        case err::CameraTimeout:
            return QStringLiteral("no frame within GrabTimeout");
        case err::CameraIncompleteFrame:
            return QStringLiteral("only incomplete frames within GrabTimeout");
        case err::CameraDisconnected:
            return QStringLiteral("the camera was disconnected or stopped answering");
        case err::CameraValueRejected:
            return QStringLiteral("the camera does not take a size or value");
        default:
            return QStringLiteral("camera error");
    }
}

}  // namespace

struct GenICamBoard::Rig {
    int board = 0;
    std::shared_ptr<BoardLink> link;  // its clock's waits are the caller's
    OwnedCamera cameras[2];
    GenICamSettings keys;
    CameraSetup setup;
    bool openAgain[2] = {false, false};  // before the next capture
    uint32_t reopenings[2] = {0, 0};     // since Open
    QSize size;
    int grabTimeoutMs = 0;
    CaptureParams applied;
    bool capturing = false;
    YolImage* target = nullptr;
    Camera::TimePoint deadline;
    int32_t lastResult = 0;    // of a capture that busy() saw end, for the wait that follows
    std::vector<uint8_t> row;  // one row's top 8 bits, before binarization
    QString detail;            // of the last failure

    // Runs `step` on each camera, one after the other; the first failure is kept with its channel.
    template <typename F>
    int32_t onBoth(F&& step) {
        for (int page = 0; page < 2; ++page)
            if (const int32_t code = step(cameras[page]); code != err::Ok)
                return failed(page, code);
        return err::Ok;
    }
    // Sends the same setting to both cameras. One that came back but could not be opened again
    // yet takes every setting when it opens: until then it is not told, nor is the user.
    int32_t changeBoth(const std::function<int32_t(Camera&)>& setting) {
        for (int page = 0; page < 2; ++page)
            if (!openAgain[page])
                if (const int32_t code = cameras[page].change(setting); code != err::Ok)
                    return failed(page, code);
        return err::Ok;
    }
    int32_t failed(int page, int32_t code);
    int32_t openCameras(const BoardSettings& settings);
    int32_t openAgainIfRegained();
    int32_t applyToCameras(const CaptureParams& params, bool all);
    int32_t finish(int32_t code);
    void awaitOutcomes();
    int32_t fillPages(YolImage& image);
    void dropFrames();
    void closeCameras();
};

int32_t GenICamBoard::Rig::failed(int page, int32_t code) {
    QString what = whatFailed(code);
    if (const std::string why = cameras[page].why(code); !why.empty())
        what += QStringLiteral(": %1").arg(QString::fromStdString(why));
    detail = QStringLiteral("channel %1 (%2): %3")
                 .arg(QString::number(2 * board + page + 1), keys.camera[page], what);
    return code;
}

int32_t GenICamBoard::Rig::openCameras(const BoardSettings& settings) {
    setup = setupOf(settings, keys);
    for (int page = 0; page < 2; ++page) {
        const int32_t code = cameras[page].open(keys.camera[page].toStdString(), setup);
        if (code != err::Ok)
            return failed(page, code);
    }
    // Without a size in the file the pages take the first camera's own, and the second follows.
    int width = 0, height = 0;
    if (const int32_t code = cameras[0].size(width, height); code != err::Ok)
        return failed(0, code);
    size = QSize(settings.widthGiven ? settings.width : width,
                 settings.heightGiven ? settings.height : height);
    return onBoth([&](OwnedCamera& c) { return c.startStream(size.width(), size.height()); });
}

int32_t GenICamBoard::Rig::applyToCameras(const CaptureParams& params, bool all) {
    if (all || params.exposure != applied.exposure) {
        const int exposure = params.exposure;
        if (const int32_t code = changeBoth([=](Camera& c) { return c.setExposure(exposure); });
            code != err::Ok)
            return code;
        applied.exposure = params.exposure;
    }
    if (all || params.offset != applied.offset) {
        const double level = params.offset * keys.offsetScale;
        if (const int32_t code = changeBoth([=](Camera& c) { return c.setBlackLevel(level); });
            code != err::Ok)
            return code;
        applied.offset = params.offset;
    }
    if (all || params.triggerMode != applied.triggerMode) {
        const int mode = params.triggerMode;
        const std::string line = keys.triggerLine.toStdString();
        if (const int32_t code = changeBoth([=](Camera& c) { return c.setTrigger(mode, line); });
            code != err::Ok)
            return code;
    }
    // Sync mode 2: each camera's exposure goes out on the sync line, for board 1's trigger
    // inputs; leaving it, the line is an input again.
    if (all || params.syncMode != applied.syncMode) {
        const std::string line = keys.syncLine.toStdString();
        int32_t code = err::Ok;
        if (params.syncMode == 2)
            code = changeBoth([=](Camera& c) { return c.setSyncOutput(line); });
        else if (applied.syncMode == 2)
            code = changeBoth([=](Camera& c) { return c.setLineInput(line); });
        if (code != err::Ok)
            return code;
    }
    // The channel mode describes the wiring, and binarization happens here: recorded only.
    applied = params;
    return err::Ok;
}

// A camera that answers again after it was lost may have restarted, with its set-up and its
// stream forgotten (a power cut, a GigE camera's cable pulled and plugged in again): it is opened
// anew as Open opened it, and the board's settings are sent again.
int32_t GenICamBoard::Rig::openAgainIfRegained() {
    bool any = false;
    for (int page = 0; page < 2; ++page) {
        // Until it opens, every capture tries again.
        openAgain[page] = openAgain[page] || cameras[page].regained();
        if (!openAgain[page])
            continue;
        int32_t code = cameras[page].open(keys.camera[page].toStdString(), setup);
        if (code == err::Ok)
            code = cameras[page].startStream(size.width(), size.height());
        if (code != err::Ok)
            return failed(page, code);
        openAgain[page] = false;
        ++reopenings[page];
        any = true;
    }
    return any ? applyToCameras(applied, true) : err::Ok;
}

void GenICamBoard::Rig::dropFrames() {
    for (OwnedCamera& camera : cameras)
        camera.endCapture();
    capturing = false;
    target = nullptr;
}

int32_t GenICamBoard::Rig::fillPages(YolImage& image) {
    const int bits = applied.binarizeMode == 1 ? 1 : 8;
    if (!image.hasFormat(size.width(), size.height(), bits))
        return err::ImageNotSetUp;
    try {
        for (int page = 0; page < 2 && page < image.PageCount(); ++page) {
            const genicam::FrameView& frame = cameras[page].frame();
            // A Mono8 frame laid out as a page is shown from the camera's buffer itself.
            QImage lent = applied.binarizeMode == 1 ? QImage() : cameras[page].lendFrame();
            if (!lent.isNull())
                image.writablePage(page) = std::move(lent);
            else
                copyFrame(frame, image.writablePage(page), applied, row);
            image.setFrameInfo(
                page, FrameInfo{frame.frameId, frame.startNs, frame.skipped, reopenings[page]});
        }
    } catch (const YolError& e) {
        // Out of memory for a new page: this capture fails with the board's code.
        return e.code();
    }
    return err::Ok;
}

void GenICamBoard::Rig::closeCameras() {
    dropFrames();
    openAgain[0] = openAgain[1] = false;
    reopenings[0] = reopenings[1] = 0;
    // Both cameras are let go together, so a close costs one bounded wait, not one per camera.
    for (OwnedCamera& camera : cameras)
        camera.beginRelease();
    const auto deadline = OwnedCamera::releaseDeadline();
    for (OwnedCamera& camera : cameras)
        camera.finishRelease(deadline);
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

// Waits on the caller's clock, which may do its own work between slices of the wait (the window's
// answers the window system) and may give up early, until both cameras have an outcome or the
// deadline and its grace have passed.
void GenICamBoard::Rig::awaitOutcomes() {
    using Ms = std::chrono::duration<double, std::milli>;
    Clock& clock = link->clock();
    const auto last = deadline + OutcomeGrace;
    const double lastMs = clock.nowMs() + Ms(last - Camera::Clock::now()).count();
    clock.waitForEvent(lastMs, [&](double untilMs) {
        const auto until = std::min(last, clock.steadyTimeOf(untilMs));
        int32_t code = err::Ok;
        // A failure of the first camera decides the capture; the second's is not waited for.
        const Outcome first = cameras[0].waitOutcome(until, code);
        if (first != Outcome::Held)
            return first == Outcome::Failed;
        return cameras[1].waitOutcome(until, code) != Outcome::Waiting;
    });
}

GenICamBoard::GenICamBoard(int board, std::shared_ptr<BoardLink> link)
    : m_rig(std::make_unique<Rig>()) {
    m_rig->board = board;
    m_rig->link = link ? std::move(link) : std::make_shared<BoardLink>();
}

GenICamBoard::~GenICamBoard() {
    close();
}

int32_t GenICamBoard::open(const BoardSettings& settings, CaptureParams& initial) {
    close();
    Rig& r = *m_rig;
    r.detail.clear();
    GenICamKeyFault fault;
    int32_t code = genicamSettingsFrom(settings.sourceKeys, r.keys, &fault);
    if (code != err::Ok)
        r.detail = settingsFailureDetail(
            settings.path, {code, settings.sourceKeyLines.value(fault.key), fault.what});
    if (code == err::Ok)
        code = r.openCameras(settings);
    initial = CaptureParams{};
    initial.exposure = settings.exposure;
    initial.offset = settings.offset;
    initial.binarizeLevel = settings.binarizeLevel;
    r.applied = CaptureParams{};
    if (code == err::Ok)
        code = r.applyToCameras(initial, true);
    if (code != err::Ok) {
        const QString detail = r.detail;
        close();
        r.detail = detail;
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
    m_rig->detail.clear();
    return m_rig->applyToCameras(params, false);
}

QSize GenICamBoard::pageSize() const {
    return m_rig->size;
}

int32_t GenICamBoard::start(YolImage& image) {
    Rig& r = *m_rig;
    r.detail.clear();
    if (r.capturing)
        return err::CaptureInProgress;
    r.lastResult = err::Ok;
    if (const int32_t code = r.openAgainIfRegained(); code != err::Ok)
        return code;
    // Both cameras are armed back to back, before anything waits.
    r.deadline = Camera::Clock::now() + std::chrono::milliseconds(r.grabTimeoutMs);
    if (const int32_t code = r.onBoth([&](OwnedCamera& c) { return c.arm(r.deadline); });
        code != err::Ok) {
        r.dropFrames();
        return code;
    }
    r.target = &image;
    r.capturing = true;
    return err::Ok;
}

bool GenICamBoard::busy() {
    Rig& r = *m_rig;
    if (!r.capturing)
        return false;
    r.detail.clear();
    bool complete = true;
    for (int page = 0; page < 2; ++page) {
        int32_t code = err::Ok;
        const Outcome outcome = r.cameras[page].outcome(code);
        if (outcome == Outcome::Failed) {
            r.lastResult = r.finish(r.failed(page, code));
            return false;
        }
        complete = complete && outcome == Outcome::Held;
    }
    if (complete) {
        r.lastResult = r.finish(err::Ok);
        return false;
    }
    if (Camera::Clock::now() < r.deadline + OutcomeGrace)
        return true;
    for (int page = 0; page < 2; ++page) {
        int32_t code = err::Ok;
        if (r.cameras[page].outcome(code) == Outcome::Waiting) {
            r.lastResult = r.finish(r.failed(page, r.cameras[page].verdictNow()));
            break;
        }
    }
    return r.capturing;
}

int32_t GenICamBoard::wait() {
    Rig& r = *m_rig;
    if (!r.capturing) {
        // The outcome busy() saw, with its detail.
        const int32_t result = r.lastResult;
        r.lastResult = err::Ok;
        return result;
    }
    r.awaitOutcomes();
    for (int page = 0; page < 2; ++page) {
        int32_t code = err::Ok;
        const Outcome outcome = r.cameras[page].outcome(code);
        if (outcome == Outcome::Failed)
            return r.finish(r.failed(page, code));
        if (outcome == Outcome::Waiting)
            return r.finish(r.failed(page, r.cameras[page].verdictNow()));
    }
    return r.finish(err::Ok);
}

void GenICamBoard::abort() {
    m_rig->detail.clear();
    m_rig->dropFrames();
    m_rig->lastResult = err::Ok;
}

QString GenICamBoard::failureDetail() const {
    return m_rig->detail;
}

StreamCounts GenICamBoard::streamCounts(int page) const {
    if (page < 0 || page > 1)
        return {};
    const OwnedCamera& camera = m_rig->cameras[page];
    return StreamCounts{camera.underruns(), camera.incompleteFrames()};
}

}  // namespace yol
