// Stopwatch component: milliseconds since the last Start, with a fractional part.
#pragma once

#include "Clock.h"

class YolPerformanceCounter {
public:
    explicit YolPerformanceCounter(yol::Clock& clock = yol::steadyClock())
        : m_clock(clock), m_start(clock.nowMs()) {}

    void Start() { m_start = m_clock.nowMs(); }
    double GetTime() const { return m_clock.nowMs() - m_start; }

private:
    yol::Clock& m_clock;
    double m_start;
};
