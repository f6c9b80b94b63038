// A timing log written off the window's thread: the window hands over each set's lines and returns
// at once; the writer's thread writes what has come at least once a second, and everything at the
// end. A write that fails ends the log; the file keeps every whole line written before it.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "TimingCsv.h"

namespace yol {

class TimingLog {
public:
    static constexpr int FlushMs = 250;
    // Lines waiting beyond this mean the disk cannot keep up: the log fails rather than grow.
    static constexpr qsizetype MaxPendingBytes = 64 << 20;
    // How long the end of a log waits for a pipe's reader that takes nothing (stopped, or stuck);
    // the lines it has not taken are then left out.
    static constexpr int ReaderWaitMs = 2000;

    // Takes `device`, open for writing; `failed` runs on the writer's thread once, when a write
    // fails. Writes the header at once.
    TimingLog(std::unique_ptr<QIODevice> device, std::function<void()> failed);
    // Writes what is left, then closes the device; a pipe's reader that takes nothing is waited
    // for ReaderWaitMs at most. failed() then tells whether that last write failed too. Once.
    void finish();
    // Finishes, if not done yet.
    ~TimingLog();
    TimingLog(const TimingLog&) = delete;
    TimingLog& operator=(const TimingLog&) = delete;

    // Opens `path` for a new log (an existing file is replaced) and holds it for this writer alone;
    // null when it cannot be opened or another log or a recording writes into it, with why in
    // `reason` when given.
    static std::unique_ptr<QIODevice> openFile(const QString& path, QString* reason = nullptr);

    void addSet(const std::array<FrameInfo, Channels>& frames);
    // True once a write failed; nothing more is written then.
    bool failed() const;
    // Why it failed, in the toolkit's words.
    QString failureReason() const;

private:
    void run();
    bool writeAll(const QByteArray& bytes);
    bool writeToPipe(int fd, const QByteArray& bytes);

    std::unique_ptr<QIODevice> m_device;
    int m_pipeFd =
        -1;  // the device's descriptor where it is a pipe or a terminal left non-blocking
    std::function<void()> m_failedCallback;
    TimingCsv m_csv;
    int64_t m_sets = 0;
    qint64 m_goodSize = 0;  // bytes of whole lines written

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_pending;
    bool m_stop = false;
    bool m_failed = false;
    bool m_finished = false;             // the writer's thread has returned
    std::atomic<bool> m_abandon{false};  // a pipe's reader took nothing in time: give up
    QString m_failureReason;
    QString m_pipeError;  // why writeToPipe() failed
    std::thread m_thread;
};

}  // namespace yol
