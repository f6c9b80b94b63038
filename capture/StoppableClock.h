// The command line's waits: they end early once a stop is asked for, so that a stop signal need
// not wait for a capture whose trigger does not come to reach its time-out.
#pragma once

#include <functional>

#include "Clock.h"

namespace yol {

class StoppableClock final : public Clock {
public:
    // How long a wait goes on at most after a stop was asked for.
    static constexpr double StopCheckMs = 20;

    StoppableClock(Clock& clock, std::function<bool()> stopAsked);

    double nowMs() const override { return m_clock.nowMs(); }
    int64_t originNs() const override { return m_clock.originNs(); }
    void sleepUntilMs(double deadline) override;
    bool waitForEvent(double deadline, const std::function<bool(double untilMs)>& arrived) override;

    // A wait ended before its deadline, or its event, for a stop: what it waited for never came.
    bool cut() const { return m_cut; }

private:
    Clock& m_clock;
    std::function<bool()> m_stopAsked;
    bool m_cut = false;
};

}  // namespace yol
