// A window system for tests: records when the window's waits answered it, and lets a test act as
// the window system would at that moment (an exposure, a close request, the toolkit's own answer).
#pragma once

#include <functional>
#include <vector>

#include "Clock.h"
#include "WindowWaits.h"

class RecordingWindowSystem final : public yol::WindowSystem {
public:
    explicit RecordingWindowSystem(const yol::Clock& clock) : m_clock(clock) {}

    void answer() override {
        times.push_back(m_clock.nowMs());
        if (onAnswer)
            onAnswer();
    }

    // The clock's time at each answer, oldest first.
    std::vector<double> times;
    // Runs at each answer; empty: nothing reaches the window.
    std::function<void()> onAnswer;

private:
    const yol::Clock& m_clock;
};
