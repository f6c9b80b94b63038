// A clock for tests; see ManualClock.h.
#include "ManualClock.h"

#include <algorithm>

// Moves a simulated time forward instead of waiting; a deadline already passed leaves the time
// alone but still counts as a sleep and runs onSleep.
void ManualClock::sleepUntilMs(double deadline) {
    ++m_sleeps;
    m_lastSleepMs = deadline > m_now ? deadline - m_now : 0;
    if (deadline > m_now)
        m_now = deadline;
    if (onSleep)
        onSleep();
}

void ManualClock::waitUntilMs(double deadline, double firstMs, double sliceMs,
                              const std::function<bool()>& between) {
    ++m_sleeps;
    const double from = m_now;
    double next = firstMs;
    while (m_now < deadline) {
        // From 1000 with deadline 1100, firstMs 1030 and sliceMs 50, between runs at 1030 and 1080
        // but not at 1100. The max keeps a firstMs in the past from turning time back.
        m_now = std::max(m_now, std::min(deadline, next));
        if (m_now >= deadline || !between())
            break;
        next = m_now + sliceMs;
    }
    m_lastSleepMs = m_now - from;
    if (onSleep)
        onSleep();
}
