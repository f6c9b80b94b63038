// Monotonic time and blocking waits, behind an interface so that tests can run time-outs in virtual
// time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace yol {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed origin, never decreasing.
    virtual double nowMs() const = 0;
    // Blocks the calling thread until nowMs() >= deadline.
    virtual void sleepUntilMs(double deadline) = 0;
    void sleepMs(double ms) { sleepUntilMs(nowMs() + ms); }
    // The host's monotonic clock (CLOCK_MONOTONIC) in ns at nowMs() == 0, so that frame times
    // taken on this clock compare with those of real cameras; 0 for a clock of its own.
    virtual int64_t originNs() const { return 0; }
    // A time of this clock, in ms, as ns of the host's monotonic clock.
    int64_t monotonicNs(double ms) const;
    // A time of this clock as one of std::chrono::steady_clock, for waiting on another thread's
    // work until then; at most a day ahead, which also stands for a time that is not finite.
    std::chrono::steady_clock::time_point steadyTimeOf(double ms) const;
    // One wait until `deadline` that `between` interrupts at `firstMs` and every `sliceMs` after
    // its last run, while time is left; the wait ends early when it returns false.
    virtual void waitUntilMs(double deadline, double firstMs, double sliceMs,
                             const std::function<bool()>& between);
    // Waits until `arrived(untilMs)` reports the event it blocks on (another thread's work) or
    // until `deadline`; `arrived` returns by untilMs at the latest. A clock whose waits must do
    // things meanwhile (the window's) calls it in slices, and may give up before the deadline.
    // True once the event has come.
    virtual bool waitForEvent(double deadline, const std::function<bool(double untilMs)>& arrived);
};

// The process's steady clock; shared by every component that is given no other.
Clock& steadyClock();

}  // namespace yol
