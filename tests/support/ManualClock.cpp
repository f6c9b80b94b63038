// A clock for tests; see ManualClock.h.
#include "ManualClock.h"

void ManualClock::sleepUntilMs(double deadline) {
    ++m_sleeps;
    if (deadline > m_now)
        m_now = deadline;
    if (onSleep)
        onSleep();
}
