// A clock for tests; see ManualClock.h.
#include "ManualClock.h"

void ManualClock::sleepUntilMs(double deadline) {
    ++m_sleeps;
    m_lastSleepMs = deadline > m_now ? deadline - m_now : 0;
    if (deadline > m_now)
        m_now = deadline;
    if (onSleep)
        onSleep();
}
