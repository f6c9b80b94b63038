// The real clock: std::chrono::steady_clock.
#include "Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace yol {
namespace {
// Times count from m_origin, taken when the object is constructed, so nowMs() starts near 0 and
// deadlines are absolute times on that scale.
class SteadyClock final : public Clock {
public:
    double nowMs() const override {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now() - m_origin).count();
    }
    void sleepUntilMs(double deadline) override {
        using namespace std::chrono;
        const auto until = m_origin + duration_cast<steady_clock::duration>(
                                          duration<double, std::milli>(deadline));
        std::this_thread::sleep_until(until);
    }

    int64_t originNs() const override {
        using namespace std::chrono;
        return duration_cast<nanoseconds>(m_origin.time_since_epoch()).count();
    }

private:
    std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};
}  // namespace

int64_t Clock::monotonicNs(double ms) const {
    // Scales before rounding, so fractions of a millisecond survive: 1.5 ms adds 1500000 ns to the
    // origin.
    return originNs() + std::llround(ms * 1e6);
}

void Clock::waitUntilMs(double deadline, double firstMs, double sliceMs,
                        const std::function<bool()>& between) {
    double next = firstMs;
    for (;;) {
        if (nowMs() >= deadline)
            return;
        // A `next` already past skips the sleep and runs `between` at once. With deadline 100,
        // firstMs 20, sliceMs 30 and a `between` that takes 5 ms, it runs at 20, 55 and 90; the
        // last sleep is cut from 125 to 100.
        if (next > nowMs()) {
            sleepUntilMs(std::min(deadline, next));
            if (nowMs() >= deadline)
                return;
        }
        if (!between())
            return;
        next = nowMs() + sliceMs;
    }
}

std::chrono::steady_clock::time_point Clock::steadyTimeOf(double ms) const {
    using namespace std::chrono;
    constexpr double DayMs = 24.0 * 3600.0 * 1000.0;
    // A past time gives 0. The bound also keeps the conversion below within the integer range of
    // the clock's ticks.
    const double ahead = std::isfinite(ms) ? std::clamp(ms - nowMs(), 0.0, DayMs) : DayMs;
    return steady_clock::now() +
           duration_cast<steady_clock::duration>(duration<double, std::milli>(ahead));
}

bool Clock::waitForEvent(double deadline, const std::function<bool(double untilMs)>& arrived) {
    // `arrived` is asked at least once, even when the deadline has already passed.
    while (!arrived(deadline))
        if (nowMs() >= deadline)
            return false;
    return true;
}

Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}
}  // namespace yol
