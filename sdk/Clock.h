// Monotonic time and blocking waits, behind an interface so that tests can run time-outs in virtual
// time.
#pragma once

namespace yol {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed origin, never decreasing.
    virtual double nowMs() const = 0;
    // Blocks the calling thread until nowMs() >= deadline.
    virtual void sleepUntilMs(double deadline) = 0;
    void sleepMs(double ms) { sleepUntilMs(nowMs() + ms); }
};

// The process's steady clock; shared by every component that is given no other.
Clock& steadyClock();

}  // namespace yol
