// A clock for tests; see ManualClock.h.
#include "ManualClock.h"

void ManualClock::sleepUntilMs(double deadline) {
    ++sleeps_;
    if (deadline > now_)
        now_ = deadline;
    if (onSleep)
        onSleep();
}
