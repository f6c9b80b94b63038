// The simulated rig's board; see SimulatedBoard.h.
#include "SimulatedBoard.h"

#include <algorithm>
#include <cmath>

#include "ErrorCodes.h"
#include "YolImage.h"

namespace yol {

// Plays a board's capture cycle against a clock, with no thread of its own. start() arms the board
// and works out when the frame begins and ends, or leaves it armed for syncPulse() to trigger. The
// capture is completed only when busy() or wait() calls finish(), which writes the pixels and
// returns the board to idle. The image given to start() is held by pointer, so it must live until
// then or until abort() or close().
SimulatedBoard::SimulatedBoard(int board, std::shared_ptr<BoardLink> link)
    : m_board(board), m_link(std::move(link)), m_clock(m_link->clock()) {
    m_link->attach(m_board, this);
}

SimulatedBoard::~SimulatedBoard() {
    m_link->detach(m_board, this);
}

int32_t SimulatedBoard::open(const BoardSettings& settings, CaptureParams& initial) {
    // A configured open error returns before anything is changed, including the caller's
    // parameters.
    if (settings.openError != 0)
        return settings.openError;
    m_settings = settings;
    initial = CaptureParams{};
    initial.exposure = settings.exposure;
    initial.offset = settings.offset;
    initial.binarizeLevel = settings.binarizeLevel;
    m_params = initial;
    // Board 0 draws channels 1 and 2, board 1 draws 3 and 4.
    m_pattern.configure(settings.pattern, settings.width, settings.height, settings.motion,
                        2 * m_board + 1);
    m_state = State::Idle;
    m_captures = 0;
    return err::Ok;
}

void SimulatedBoard::close() {
    m_state = State::Idle;
    m_target = nullptr;
}

int32_t SimulatedBoard::apply(const CaptureParams& params) {
    m_params = params;
    return err::Ok;
}

double SimulatedBoard::frameTimeMs() const {
    if (m_settings.frameRate == 0)
        return 0;
    // The exposure is in microseconds. At 50 frames a second, an exposure of 30000 stretches the
    // 20 ms period to 30 ms.
    return std::max(1000.0 / m_settings.frameRate, m_params.exposure / 1000.0);
}

double SimulatedBoard::nextExternalPulse(double fromMs) const {
    if (m_settings.externalTrigger == 0)
        return INFINITY;
    // Pulses sit on a fixed grid from the link's epoch. At 4 a second, a time 600 ms after the
    // epoch gives the pulse at 750, and a time exactly on a pulse gives that pulse.
    const double period = 1000.0 / m_settings.externalTrigger;
    const double since = fromMs - m_link->epochMs();
    return m_link->epochMs() + std::ceil(since / period) * period;
}

void SimulatedBoard::trigger(double startMs, double doneMs) {
    // The start may still lie ahead: an external pulse is booked as soon as it is known to fall
    // before the deadline.
    m_state = State::Triggered;
    m_doneMs = doneMs;
    if (m_params.syncMode == 2)
        m_link->sendSync(m_board, startMs, doneMs);
}

int32_t SimulatedBoard::start(YolImage& image) {
    if (m_state != State::Idle)
        return err::CaptureInProgress;
    m_target = &image;
    m_lastResult = err::Ok;
    ++m_captures;
    const double now = m_clock.nowMs();
    m_armedMs = now;
    m_deadlineMs = now + m_settings.grabTimeout;
    m_state = State::Armed;
    if (m_params.triggerMode == 1) {
        trigger(now, now + frameTimeMs());
    } else if (!listensToSync()) {
        const double pulse = nextExternalPulse(now);
        if (pulse <= m_deadlineMs)
            trigger(pulse, pulse + frameTimeMs());
    }
    return err::Ok;
}

void SimulatedBoard::syncPulse(double startMs, double doneMs) {
    if (m_state != State::Armed || !listensToSync() || m_params.triggerMode != 2)
        return;
    // A pulse from before arming or after the deadline is ignored. An accepted one also sets the
    // end of the frame, in place of this board's own frame time.
    if (startMs < m_armedMs || startMs > m_deadlineMs)
        return;
    trigger(startMs, doneMs);
}

int32_t SimulatedBoard::finish() {
    const bool triggered = m_state == State::Triggered;
    // State and target are cleared before any return, so a failed capture leaves the board ready
    // for the next start().
    m_state = State::Idle;
    YolImage* image = m_target;
    m_target = nullptr;
    if (!triggered)
        return err::GrabTimeout;
    // Captures count from 1 after open(), so with grabErrorFrom 3 the first two succeed and the
    // later ones fail.
    if (m_settings.grabError != 0 && m_captures >= m_settings.grabErrorFrom)
        return m_settings.grabError;
    const int bits = m_params.binarizeMode == 1 ? 1 : 8;
    if (!image->hasFormat(m_settings.width, m_settings.height, bits))
        return err::ImageNotSetUp;
    for (int page = 0; page < image->PageCount(); ++page)
        m_pattern.fill(image->writablePage(page), page, m_captures, m_params);
    return err::Ok;
}

bool SimulatedBoard::busy() {
    if (m_state == State::Idle)
        return false;
    if (m_clock.nowMs() < endMs())
        return true;
    // The result is kept for the wait() that follows.
    m_lastResult = finish();
    return false;
}

int32_t SimulatedBoard::wait() {
    if (m_state == State::Idle) {
        // busy() has already finished this capture. Its result is handed out once, and a further
        // wait() returns Ok.
        const int32_t result = m_lastResult;
        m_lastResult = err::Ok;
        return result;
    }
    // Nothing can end this capture early once the caller waits for it, so its pixels are written
    // first and the wait covers them, as a board's DMA runs while the frame is being taken.
    const double end = endMs();
    const int32_t result = finish();
    // The sleep comes before the result is returned, so a failed capture also takes its full time.
    m_clock.sleepUntilMs(end);
    return result;
}

void SimulatedBoard::abort() {
    m_state = State::Idle;
    m_target = nullptr;
    // Clearing the result keeps an earlier capture's error out of the next wait(). The capture
    // number stays used.
    m_lastResult = err::Ok;
}

}  // namespace yol
