// The real clock: std::chrono::steady_clock.
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace yol {
namespace {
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
    return originNs() + std::llround(ms * 1e6);
}

Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}
}  // namespace yol
