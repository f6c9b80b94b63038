// A clock for tests: time moves only when a wait sleeps or the test advances it.
#pragma once

#include <functional>

#include "Clock.h"

class ManualClock final : public yol::Clock {
public:
    double nowMs() const override { return m_now; }
    void sleepUntilMs(double deadline) override;
    // Counts as one sleep however many slices it takes.
    void waitUntilMs(double deadline, double firstMs, double sliceMs,
                     const std::function<bool()>& between) override;
    void advance(double ms) { m_now += ms; }

    int sleeps() const { return m_sleeps; }
    // How far the latest sleep moved the time on.
    double lastSleepMs() const { return m_lastSleepMs; }
    // Runs at every sleep, after time has moved on (for instance to let the event loop run).
    std::function<void()> onSleep;

private:
    double m_now = 1000.0;
    int m_sleeps = 0;
    double m_lastSleepMs = 0;
};
