// What the sync monitor keeps while the program runs, whether its window is open or not: the
// figures of every set-up and capture, and the timing log while one is being written.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "FrameSet.h"
#include "SyncMonitorModel.h"
#include "TimingLog.h"

namespace yol {

class SyncMonitor : public QObject, public FrameSetObserver {
    Q_OBJECT
public:
    // `tolerance`: the skew the boards' settings accept, in µs, read at every set-up and set.
    explicit SyncMonitor(std::function<int()> tolerance, QObject* parent = nullptr);
    ~SyncMonitor() override;

    SyncMonitorModel& model() { return m_model; }
    const SyncMonitorModel& model() const { return m_model; }

    // Logs every set from now on into `device` (open for writing), ending a log in progress.
    void startLog(std::unique_ptr<QIODevice> device);
    // Ends the log, its last lines written; a write that failed, those last ones included, is
    // told by logWriteFailed().
    void stopLog();
    // The same, where no one is left to tell: whether a write failed (why in logFailureReason()).
    bool stopLogQuietly();
    bool logging() const { return m_log != nullptr; }
    // Why the last log that failed did, in the toolkit's words.
    const QString& logFailureReason() const { return m_logFailureReason; }

    void setUpStarting() override;
    void setUpEnded(bool ok) override;
    void setCaptured(const FrameSet& set) override;
    void captureFailed(int32_t code) override;

signals:
    // A write of the log failed; the log has ended. On the monitor's thread.
    void logWriteFailed();
    void loggingChanged();

private:
    void endFailedLog(uint64_t generation);

    std::function<int()> m_tolerance;
    SyncMonitorModel m_model;
    std::unique_ptr<TimingLog> m_log;
    QString m_logFailureReason;
    uint64_t m_logGeneration = 0;  // tells a late failure report of an ended log from the current
};

}  // namespace yol
