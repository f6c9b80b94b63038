// The sync and health monitor's figures: per channel the last frame id, the frame rate and the
// frame interval's mean and spread over the last 2 s, skipped and missing frames; per set the skew
// and each channel's offset from ch1; since set-up the largest skew, the sets over the tolerance
// and the failed captures; the skew of the last 600 sets. Every set costs O(1); the figures are
// computed when asked, which the window does at most ten times a second.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "FrameSet.h"

namespace yol {

struct ChannelFigures {
    std::optional<uint64_t> frameId;
    std::optional<double> fps;
    std::optional<double> periodMs;
    std::optional<double> spreadMs;
    int64_t skipped = 0;
    int64_t missing = 0;
    std::optional<int64_t> offsetNs;  // in the last set
};

struct MonitorFigures {
    bool ready = false;  // false until a set-up succeeded: everything shows "-"
    std::array<ChannelFigures, Channels> channels;
    std::optional<int64_t> lastSkewNs;
    std::optional<int64_t> maxSkewNs;
    int toleranceUs = 0;
    int64_t setsOver = 0;
    int64_t sets = 0;
    int64_t failures = 0;
};

class SyncMonitorModel {
public:
    static constexpr int64_t WindowNs = 2'000'000'000;
    static constexpr int ChartSets = 600;

    // Set-up begins: every count, maximum and frame id starts again, and nothing is ready.
    void setUpStarting();
    void setUpEnded(bool ok) {
        m_ready = ok;
        ++m_revision;
    }
    void setTolerance(int toleranceUs);
    void addSet(const std::array<FrameInfo, Channels>& frames);
    void addFailure();
    // Clears the counts, the maxima and the chart; frame ids go on, so that the next gap counts.
    void reset();

    MonitorFigures figures() const;
    int toleranceUs() const { return m_toleranceUs; }
    // The skews of the chart, oldest first.
    std::vector<int64_t> chart() const;
    // Changes whenever the figures may have changed.
    uint64_t revision() const { return m_revision; }

private:
    struct Channel {
        uint64_t lastId = 0;
        uint32_t lastReopenings = 0;
        bool seen = false;
        int64_t skipped = 0;
        int64_t missing = 0;
        std::deque<int64_t> starts;  // of the frames within WindowNs of the latest
        int64_t offsetNs = 0;
    };
    void addFrame(Channel& c, const FrameInfo& frame);
    ChannelFigures figuresOf(const Channel& c, bool anySet) const;

    std::array<Channel, Channels> m_channels;
    bool m_ready = false;
    int m_toleranceUs = 1000;
    int64_t m_lastSkewNs = 0;
    int64_t m_maxSkewNs = 0;
    int64_t m_setsOver = 0;
    int64_t m_sets = 0;
    int64_t m_failures = 0;
    std::array<int64_t, ChartSets> m_chart{};
    int m_chartHead = 0;  // where the next skew goes
    int m_chartCount = 0;
    uint64_t m_revision = 0;
};

}  // namespace yol
