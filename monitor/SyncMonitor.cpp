// What the sync monitor keeps; see SyncMonitor.h.
#include "SyncMonitor.h"

#include "OutsideWaits.h"

namespace yol {

SyncMonitor::SyncMonitor(std::function<int()> tolerance, QObject* parent)
    : QObject(parent), m_tolerance(std::move(tolerance)) {}

SyncMonitor::~SyncMonitor() = default;

void SyncMonitor::startLog(std::unique_ptr<QIODevice> device) {
    stopLog();
    const uint64_t generation = ++m_logGeneration;
    // The writer's thread reports a failure; the log is ended on this thread, where it was made,
    // and outside the window's waits, since a box follows. The monitor outlives the writer's thread
    // (its log is joined first), and work posted to it is dropped with it.
    auto failed = [this, generation] {
        postOutsideWaits(this, [this, generation] { endFailedLog(generation); });
    };
    m_log = std::make_unique<TimingLog>(std::move(device), failed);
    emit loggingChanged();
}

void SyncMonitor::endFailedLog(uint64_t generation) {
    if (generation == m_logGeneration)
        stopLog();
}

void SyncMonitor::stopLog() {
    if (stopLogQuietly())
        emit logWriteFailed();
}

bool SyncMonitor::stopLogQuietly() {
    if (!m_log)
        return false;
    // Its last lines are written here: a failure of theirs comes too late for endFailedLog().
    m_log->finish();
    const bool failed = m_log->failed();
    if (failed)
        m_logFailureReason = m_log->failureReason();
    m_log.reset();
    emit loggingChanged();
    return failed;
}

void SyncMonitor::setUpStarting() {
    stopLog();
    m_model.setUpStarting();
}

void SyncMonitor::setUpEnded(bool ok) {
    // Read here too: a set-up whose first capture timed out may bring no set for long.
    if (ok && m_tolerance)
        m_model.setTolerance(m_tolerance());
    m_model.setUpEnded(ok);
}

void SyncMonitor::setCaptured(const FrameSet& set) {
    if (m_tolerance)
        m_model.setTolerance(m_tolerance());
    m_model.addSet(set.frames);
    if (m_log)
        m_log->addSet(set.frames);
}

void SyncMonitor::captureFailed(int32_t) {
    m_model.addFailure();
}

}  // namespace yol
