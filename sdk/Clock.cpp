// The real clock: std::chrono::steady_clock.
#include "Clock.h"

#include <chrono>
#include <thread>

namespace yol {
namespace {
// Counts fractional milliseconds from the moment the clock object is built. Sleeping turns a
// deadline on that scale back into a steady_clock time point, so both methods must use the same
// origin.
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

private:
    std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};
}  // namespace

Clock& steadyClock() {
    // Built on the first call, which fixes the origin.
    static SteadyClock clock;
    return clock;
}
}  // namespace yol
