// The command line's waits; see StoppableClock.h.
#include "StoppableClock.h"

#include <algorithm>

namespace yol {

StoppableClock::StoppableClock(Clock& clock, std::function<bool()> stopAsked)
    : m_clock(clock), m_stopAsked(std::move(stopAsked)) {}

void StoppableClock::sleepUntilMs(double deadline) {
    if (!m_stopAsked())
        m_clock.waitUntilMs(deadline, nowMs() + StopCheckMs, StopCheckMs,
                            [this] { return !m_stopAsked(); });
    // Time left here means that a stop cut the wait, whether it was asked for before the wait or
    // during it.
    if (nowMs() < deadline)
        m_cut = true;
}

bool StoppableClock::waitForEvent(double deadline,
                                  const std::function<bool(double untilMs)>& arrived) {
    for (;;) {
        if (arrived(std::min(deadline, nowMs() + StopCheckMs)))
            return true;
        // The event is asked for first, then the deadline, then the stop: an event already there
        // still counts after a stop, and a wait that ran out is not marked as cut.
        if (nowMs() >= deadline)
            return false;
        if (m_stopAsked()) {
            m_cut = true;
            return false;
        }
    }
}

}  // namespace yol
