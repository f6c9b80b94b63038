// The simulated rig's board; see SimulatedBoard.h.
#include "SimulatedBoard.h"

#include <algorithm>
#include <cmath>

#include "ErrorCodes.h"
#include "YolError.h"
#include "YolImage.h"

namespace yol {

// Plays one board of a rig on a clock instead of hardware. start() fixes when a capture will end,
// either by triggering at once or by staying armed for a pulse from the other board. busy() or
// wait() then lets finish() write the pixels and give the result. The state moves from Idle to
// Armed to Triggered and back, and a capture still Armed at its deadline is a time-out. A board
// that listens for sync must be started before its partner triggers, since syncPulse() ignores
// pulses while it is not armed.
SimulatedBoard::SimulatedBoard(int board, std::shared_ptr<BoardLink> link)
    : m_board(board), m_link(std::move(link)), m_clock(m_link->clock()) {
    m_link->attach(m_board, this);
}

SimulatedBoard::~SimulatedBoard() {
    m_link->detach(m_board, this);
}

int32_t SimulatedBoard::open(const BoardSettings& settings, CaptureParams& initial) {
    // An injected open error returns before anything is stored, so the earlier settings and
    // counters stay.
    if (settings.openError != 0)
        return settings.openError;
    m_settings = settings;
    initial = CaptureParams{};
    initial.exposure = settings.exposure;
    initial.offset = settings.offset;
    initial.binarizeLevel = settings.binarizeLevel;
    m_params = initial;
    // The last argument is the board's first channel number: 1 for board 0, 3 for board 1.
    m_pattern.configure(settings.pattern, settings.width, settings.height, settings.motion,
                        2 * m_board + 1);
    m_state = State::Idle;
    m_captures = 0;
    m_frames = 0;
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
    // An exposure longer than the frame period stretches the frame: at 40 frames a second, 10000
    // gives 25 ms and 30000 gives 30 ms.
    return std::max(1000.0 / m_settings.frameRate, m_params.exposure / 1000.0);
}

double SimulatedBoard::nextExternalPulse(double fromMs) const {
    if (m_settings.externalTrigger == 0)
        return INFINITY;
    const double period = 1000.0 / m_settings.externalTrigger;
    const double since = fromMs - m_link->epochMs();
    // Rounds up to the next pulse on a grid that starts at the link's epoch. With 10 pulses a
    // second, an epoch of 50 and a start at 275, 225 / 100 rounds up to 3 and the pulse is at 350.
    return m_link->epochMs() + std::ceil(since / period) * period;
}

void SimulatedBoard::trigger(double startMs, double doneMs, int64_t delayNs) {
    const int every = m_settings.skipEvery;
    // Every frame incomplete: no frame ever completes, and the capture runs into its time-out.
    if (every == 1)
        return;
    int32_t skipped = 0;
    uint64_t id = m_frames + 1;
    // With skipEvery 3 and two frames produced, id 3 is skipped and the capture gets frame 4, one
    // frame time later.
    while (every > 1 && id % uint64_t(every) == 0) {
        ++skipped;
        ++id;
    }
    m_frames = id;
    const double laterMs = skipped * frameTimeMs() + delayNs / 1e6;
    m_state = State::Triggered;
    m_doneMs = doneMs + laterMs;
    m_frame = {id,
               m_clock.monotonicNs(startMs) + delayNs + std::llround(skipped * frameTimeMs() * 1e6),
               skipped};
    // The partner receives the times without this board's skipped frames or delay.
    if (m_params.syncMode == 2)
        m_link->sendSync(m_board, startMs, doneMs);
}

FrameInfo SimulatedBoard::frameOfPage(int page) const {
    FrameInfo info = m_frame;
    if (m_settings.jitterUs > 0) {
        // A fixed function of channel and frame, so that every run gives the same sequence.
        uint64_t z = (uint64_t(2 * m_board + page + 1) << 48) ^ info.frameId;
        z += 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // Adds 0 to jitterUs whole microseconds, both ends included.
        info.startNs += int64_t(z % uint64_t(m_settings.jitterUs + 1)) * 1000;
    }
    return info;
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
        // Without a pulse by the deadline, INFINITY included, the capture stays armed and times
        // out.
        if (pulse <= m_deadlineMs)
            trigger(pulse, pulse + frameTimeMs());
    }
    return err::Ok;
}

void SimulatedBoard::syncPulse(double startMs, double doneMs) {
    if (m_state != State::Armed || !listensToSync() || m_params.triggerMode != 2)
        return;
    if (startMs < m_armedMs || startMs > m_deadlineMs)
        return;
    trigger(startMs, doneMs, int64_t(m_settings.syncDelayUs) * 1000);
}

int32_t SimulatedBoard::finish() {
    const bool triggered = m_state == State::Triggered;
    m_state = State::Idle;
    YolImage* image = m_target;
    m_target = nullptr;
    if (!triggered)
        return err::GrabTimeout;
    // Captures count from 1 at start(), timed-out ones too, so grabErrorFrom 3 lets the first two
    // through.
    if (m_settings.grabError != 0 && m_captures >= m_settings.grabErrorFrom)
        return m_settings.grabError;
    const int bits = m_params.binarizeMode == 1 ? 1 : 8;
    if (!image->hasFormat(m_settings.width, m_settings.height, bits))
        return err::ImageNotSetUp;
    try {
        for (int page = 0; page < image->PageCount(); ++page) {
            m_pattern.fill(image->writablePage(page), page, m_captures, m_params);
            image->setFrameInfo(page, frameOfPage(page));
        }
    } catch (const YolError& e) {
        // Out of memory for a new page (panes and a recording hold the others): this capture
        // fails with the board's code, and the program goes on.
        return e.code();
    }
    return err::Ok;
}

bool SimulatedBoard::busy() {
    if (m_state == State::Idle)
        return false;
    if (m_clock.nowMs() < endMs())
        return true;
    // Kept for the wait() that follows, which finds the board Idle.
    m_lastResult = finish();
    return false;
}

int32_t SimulatedBoard::wait() {
    if (m_state == State::Idle) {
        const int32_t result = m_lastResult;
        // The result is handed over once; another wait() without a new capture returns Ok.
        m_lastResult = err::Ok;
        return result;
    }
    // Nothing can end this capture early once the caller waits for it, so its pixels are written
    // first and the wait covers them, as a board's DMA runs while the frame is being taken.
    const double end = endMs();
    const int32_t result = finish();
    m_clock.sleepUntilMs(end);
    return result;
}

void SimulatedBoard::abort() {
    m_state = State::Idle;
    m_target = nullptr;
    m_lastResult = err::Ok;
}

}  // namespace yol
