// A recording: every set it is given, as four page files numbered on after the sets the folder
// holds, and the timing file with each file's name. The files are written on a thread of the
// recorder's own through a bounded queue; a set that finds the queue full is dropped and counted.
// The first write that fails ends the recording: the files before it stay, and the timing file
// names exactly the files there are.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "FrameSet.h"
#include "PageFileWriter.h"
#include "PageFormat.h"
#include "RecordingQueue.h"
#include "TimingCsv.h"
#include "TimingFile.h"

namespace yol {

class SetRecorder {
public:
    struct Options {
        PageFormat format = PageFormat::Bmp;
        QueueLimits limits;
        // Null for the real file system's.
        std::unique_ptr<PageFileWriter> writer;
    };

    explicit SetRecorder(Options options);
    ~SetRecorder();
    SetRecorder(const SetRecorder&) = delete;
    SetRecorder& operator=(const SetRecorder&) = delete;

    // Opens the timing file in `folder` and starts writing. Empty on success, else why not.
    QString start(const QString& folder);
    // From the capturing thread. `record` drops the set when the queue is full; `recordWaiting`
    // waits for room instead. False once the recording has ended.
    bool record(const FrameSet& set);
    bool recordWaiting(const FrameSet& set);
    // Takes no more sets: the writer writes what is queued, then ends.
    void closeQueue();
    // Waits for that until `until`; true once everything queued is written (or the recording
    // ended on a failure), and when nothing was started.
    bool waitWritten(std::chrono::steady_clock::time_point until) const;
    // Writes what is queued, then ends; blocks until then. Does nothing once ended.
    void finish();

    bool isRecording() const { return m_recording.load(); }
    // Sets whose four files were written, and sets dropped for want of room.
    int64_t recordedSets() const { return m_recorded.load(); }
    int64_t droppedSets() const { return m_dropped.load(); }
    // The number of the first set of this recording.
    int64_t firstSet() const { return m_firstSet; }
    // Why the recording ended early; empty while it has not.
    QString failure() const;
    const RecordingQueue& queue() const { return *m_queue; }

    // Told once, on the writer's thread, when a write fails and the recording ends.
    std::function<void(const QString& reason)> onFailure;

private:
    bool offer(const FrameSet& set, bool waitForRoom);
    void writeAll();
    QString writeSet(const QueuedSet& set);

    Options m_options;
    QString m_folder;
    std::unique_ptr<RecordingQueue> m_queue;
    TimingFile m_timingFile;
    TimingCsv m_csv{true};
    std::thread m_writer;
    std::shared_future<void> m_written;  // ready when the writer's thread has ended its work
    std::atomic<bool> m_recording{false};
    std::atomic<int64_t> m_recorded{0};
    std::atomic<int64_t> m_dropped{0};
    int64_t m_firstSet = 1;
    int64_t m_nextSet = 1;  // of the capturing thread
    mutable std::mutex m_failureMutex;
    QString m_failure;
};

}  // namespace yol
