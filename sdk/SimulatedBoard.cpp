// The simulated rig's board; see SimulatedBoard.h.
#include "SimulatedBoard.h"

#include <algorithm>
#include <cmath>

#include "ErrorCodes.h"
#include "YolImage.h"

namespace yol {

// Plays a capture board on a computed timeline: start() works out from the clock when a capture is
// triggered and ends, and busy() or wait() completes it through finish(), which writes the pixels.
// The state goes from Idle to Armed, to Triggered if a trigger comes by the deadline, and back to
// Idle. Sync pulses travel through the shared BoardLink, and a listening board takes one only
// while Armed, so it must be started first.
SimulatedBoard::SimulatedBoard(int board, std::shared_ptr<BoardLink> link)
    : board_(board), link_(std::move(link)), clock_(link_->clock()) {
    link_->attach(board_, this);
}

SimulatedBoard::~SimulatedBoard() {
    link_->detach(board_, this);
}

int32_t SimulatedBoard::open(const BoardSettings& settings, CaptureParams& initial) {
    if (settings.openError != 0)
        return settings.openError;
    settings_ = settings;
    initial = CaptureParams{};
    initial.exposure = settings.exposure;
    initial.offset = settings.offset;
    initial.binarizeLevel = settings.binarizeLevel;
    params_ = initial;
    pattern_.configure(settings.pattern, settings.width, settings.height, settings.motion,
                       2 * board_ + 1);
    state_ = State::Idle;
    captures_ = 0;
    return err::Ok;
}

void SimulatedBoard::close() {
    state_ = State::Idle;
    target_ = nullptr;
}

int32_t SimulatedBoard::apply(const CaptureParams& params) {
    params_ = params;
    return err::Ok;
}

double SimulatedBoard::frameTimeMs() const {
    if (settings_.frameRate == 0)
        return 0;
    // The longer of frame period and exposure (microseconds) counts: 50 frames per second with
    // exposure 30000 gives max(20, 30) = 30 ms.
    return std::max(1000.0 / settings_.frameRate, params_.exposure / 1000.0);
}

double SimulatedBoard::nextExternalPulse(double fromMs) const {
    if (settings_.externalTrigger == 0)
        return INFINITY;
    // Pulses lie on a fixed grid from the link's epoch: at 50 per second the period is 20 ms, so
    // 45 ms after the epoch gives ceil(2.25) * 20 = 60.
    const double period = 1000.0 / settings_.externalTrigger;
    const double since = fromMs - link_->epochMs();
    return link_->epochMs() + std::ceil(since / period) * period;
}

void SimulatedBoard::trigger(double startMs, double doneMs) {
    state_ = State::Triggered;
    doneMs_ = doneMs;
    if (params_.syncMode == 2)
        link_->sendSync(board_, startMs, doneMs);
}

int32_t SimulatedBoard::start(YolImage& image) {
    if (state_ != State::Idle)
        return err::CaptureInProgress;
    target_ = &image;
    lastResult_ = err::Ok;
    ++captures_;
    const double now = clock_.nowMs();
    armedMs_ = now;
    deadlineMs_ = now + settings_.grabTimeout;
    state_ = State::Armed;
    if (params_.triggerMode == 1) {
        trigger(now, now + frameTimeMs());
    } else if (!listensToSync()) {
        const double pulse = nextExternalPulse(now);
        // With no external trigger the pulse is INFINITY, so the capture stays Armed and finish()
        // reports the timeout.
        if (pulse <= deadlineMs_)
            trigger(pulse, pulse + frameTimeMs());
    }
    return err::Ok;
}

void SimulatedBoard::syncPulse(double startMs, double doneMs) {
    if (state_ != State::Armed || !listensToSync() || params_.triggerMode != 2)
        return;
    if (startMs < armedMs_ || startMs > deadlineMs_)
        return;
    trigger(startMs, doneMs);
}

int32_t SimulatedBoard::finish() {
    const bool triggered = state_ == State::Triggered;
    state_ = State::Idle;
    YolImage* image = target_;
    target_ = nullptr;
    if (!triggered)
        return err::GrabTimeout;
    // captures_ counts starts since open(), aborted ones included: with grabErrorFrom 3, the first
    // two pass this check and later ones fail.
    if (settings_.grabError != 0 && captures_ >= settings_.grabErrorFrom)
        return settings_.grabError;
    const int bits = params_.binarizeMode == 1 ? 1 : 8;
    if (!image->hasFormat(settings_.width, settings_.height, bits))
        return err::ImageNotSetUp;
    for (int page = 0; page < image->PageCount(); ++page)
        pattern_.fill(image->writablePage(page), page, captures_, params_);
    return err::Ok;
}

bool SimulatedBoard::busy() {
    if (state_ == State::Idle)
        return false;
    if (clock_.nowMs() < endMs())
        return true;
    // Polling completes the capture here, pixels included; the result is kept for the next wait()
    // to return once.
    lastResult_ = finish();
    return false;
}

int32_t SimulatedBoard::wait() {
    if (state_ == State::Idle) {
        const int32_t result = lastResult_;
        lastResult_ = err::Ok;
        return result;
    }
    // Nothing can end this capture early once the caller waits for it, so its pixels are written
    // first and the wait covers them, as a board's DMA runs while the frame is being taken.
    const double end = endMs();
    const int32_t result = finish();
    clock_.sleepUntilMs(end);
    return result;
}

void SimulatedBoard::abort() {
    state_ = State::Idle;
    target_ = nullptr;
    lastResult_ = err::Ok;
}

}  // namespace yol
