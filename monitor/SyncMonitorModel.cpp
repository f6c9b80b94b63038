// The sync and health monitor's figures; see SyncMonitorModel.h.
#include "SyncMonitorModel.h"

#include <algorithm>
#include <cmath>

#include "SetTiming.h"

namespace yol {

// Keeps running counts, a window of start times per channel and a ring of skews, and turns them
// into figures when asked. addSet() works out the set's timing once, passes each frame to
// addFrame() and then updates the values of the set as a whole. Whatever may alter the figures
// raises m_revision, so that a caller can compare one number instead of all figures. A set-up goes
// through setUpStarting() and then setUpEnded(); until that reports success, figures() fills in
// the tolerance alone.
void SyncMonitorModel::setUpStarting() {
    m_channels = {};
    m_ready = false;
    reset();
}

// Sets already counted in m_setsOver stay as they were judged; the new limit holds from the next
// set on.
void SyncMonitorModel::setTolerance(int toleranceUs) {
    if (toleranceUs == m_toleranceUs)
        return;
    m_toleranceUs = toleranceUs;
    ++m_revision;
}

void SyncMonitorModel::reset() {
    for (Channel& c : m_channels) {
        c.skipped = c.missing = 0;
        c.starts.clear();
        c.offsetNs = 0;
    }
    m_lastSkewNs = m_maxSkewNs = 0;
    m_setsOver = m_sets = m_failures = 0;
    m_chartHead = m_chartCount = 0;
    ++m_revision;
}

void SyncMonitorModel::addFrame(Channel& c, const FrameInfo& frame) {
    // A camera opened anew counts afresh: its first id after that is no gap.
    const bool sameOpening = c.seen && frame.reopenings == c.lastReopenings;
    // A distance of 1 is the very next frame, so a distance of 3 counts two missing.
    if (const uint64_t after = framesAfter(c.lastId, frame.frameId); sameOpening && after > 1)
        c.missing += int64_t(after - 1);
    c.lastId = frame.frameId;
    c.lastReopenings = frame.reopenings;
    c.seen = true;
    c.skipped += frame.skipped;
    // A start before the last one belongs to another clock or camera: the rate starts again.
    if (!c.starts.empty() && frame.startNs < c.starts.back())
        c.starts.clear();
    c.starts.push_back(frame.startNs);
    // Cannot empty the deque: the start just added is 0 ns from itself.
    while (frame.startNs - c.starts.front() > WindowNs)
        c.starts.pop_front();
}

void SyncMonitorModel::addSet(const std::array<FrameInfo, Channels>& frames) {
    const SetTiming timing = timingOf(frames);
    for (int k = 0; k < Channels; ++k) {
        addFrame(m_channels[k], frames[k]);
        m_channels[k].offsetNs = timing.offsetNs[k];
    }
    m_lastSkewNs = timing.skewNs;
    m_maxSkewNs = m_sets == 0 ? timing.skewNs : std::max(m_maxSkewNs, timing.skewNs);
    ++m_sets;
    // Widened before multiplying, so that a large tolerance does not overflow int. A skew equal to
    // the tolerance is not over it.
    if (timing.skewNs > int64_t(m_toleranceUs) * 1000)
        ++m_setsOver;
    m_chart[m_chartHead] = timing.skewNs;
    m_chartHead = (m_chartHead + 1) % ChartSets;
    m_chartCount = std::min(m_chartCount + 1, ChartSets);
    ++m_revision;
}

void SyncMonitorModel::addFailure() {
    ++m_failures;
    ++m_revision;
}

ChannelFigures SyncMonitorModel::figuresOf(const Channel& c, bool anySet) const {
    ChannelFigures f;
    f.skipped = c.skipped;
    f.missing = c.missing;
    if (c.seen)
        f.frameId = c.lastId;
    if (anySet)
        f.offsetNs = c.offsetNs;
    const std::size_t n = c.starts.size();
    if (n < 2)
        return f;
    const double spanNs = double(c.starts.back() - c.starts.front());
    // For starts at 0, 10 and 30 ms the mean is 30 / 2 = 15 ms, the deviations are -5 and +5, and
    // the spread is sqrt(50 / 2) = 5 ms.
    const double meanNs = spanNs / double(n - 1);
    double squares = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double d = double(c.starts[i] - c.starts[i - 1]) - meanNs;
        squares += d * d;
    }
    // Equal starts span 0 ns: the period is then 0 and fps stays empty.
    if (spanNs > 0)
        f.fps = double(n - 1) * 1e9 / spanNs;
    f.periodMs = meanNs / 1e6;
    f.spreadMs = std::sqrt(squares / double(n - 1)) / 1e6;
    return f;
}

MonitorFigures SyncMonitorModel::figures() const {
    MonitorFigures f;
    f.ready = m_ready;
    f.toleranceUs = m_toleranceUs;
    if (!m_ready)
        return f;
    for (int k = 0; k < Channels; ++k)
        f.channels[k] = figuresOf(m_channels[k], m_sets > 0);
    if (m_sets > 0) {
        f.lastSkewNs = m_lastSkewNs;
        f.maxSkewNs = m_maxSkewNs;
    }
    f.setsOver = m_setsOver;
    f.sets = m_sets;
    f.failures = m_failures;
    return f;
}

std::vector<int64_t> SyncMonitorModel::chart() const {
    std::vector<int64_t> skews;
    skews.reserve(std::size_t(m_chartCount));
    // Adding ChartSets keeps the sum from going below zero: head 5 with 600 skews starts at 5, the
    // slot overwritten next.
    const int first = (m_chartHead - m_chartCount + ChartSets) % ChartSets;
    for (int i = 0; i < m_chartCount; ++i)
        skews.push_back(m_chart[(first + i) % ChartSets]);
    return skews;
}

}  // namespace yol
