// Stopwatch component: milliseconds since the last Start, with a fractional part.
#pragma once

#include "Clock.h"

class YolPerformanceCounter {
public:
    explicit YolPerformanceCounter(yol::Clock& clock = yol::steadyClock())
        : clock_(clock), start_(clock.nowMs()) {}

    void Start() { start_ = clock_.nowMs(); }
    double GetTime() const { return clock_.nowMs() - start_; }

private:
    yol::Clock& clock_;
    double start_;
};
