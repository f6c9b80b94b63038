// A clock for tests: time moves only when a wait sleeps or the test advances it.
#pragma once

#include <functional>

#include "Clock.h"

class ManualClock final : public yol::Clock {
public:
    double nowMs() const override { return now_; }
    void sleepUntilMs(double deadline) override;
    void advance(double ms) { now_ += ms; }

    int sleeps() const { return sleeps_; }
    // Runs at every sleep, after time has moved on (for instance to let the event loop run).
    std::function<void()> onSleep;

private:
    double now_ = 1000.0;
    int sleeps_ = 0;
};
