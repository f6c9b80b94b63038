// A recording; see SetRecorder.h.
#include "SetRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "SetFileNames.h"
#include "WholeFileWriter.h"

namespace yol {

// Runs a recording across two threads joined by a bounded queue. start() opens the timing file,
// picks the first number and launches the writer; offer() numbers each set and queues it;
// writeAll() pops sets and has writeSet() store their pages and timing lines. A failed write ends
// the loop and abandons the queue, after which offer() refuses sets. finish() must still join the
// writer before start() can succeed again.
SetRecorder::SetRecorder(Options options) : m_options(std::move(options)) {
    if (!m_options.writer)
        m_options.writer = std::make_unique<WholeFileWriter>();
}

SetRecorder::~SetRecorder() {
    finish();
}

QString SetRecorder::start(const QString& folder) {
    // After a failed write m_recording is already false, but the thread stays joinable until
    // finish() has run.
    if (m_recording.load() || m_writer.joinable())
        return QStringLiteral("already recording");
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("%1: no such folder").arg(QDir::toNativeSeparators(folder));
    m_folder = folder;
    // A recorder started again begins a recording of its own.
    m_csv = TimingCsv(true);
    m_recorded = 0;
    m_dropped = 0;
    {
        std::lock_guard lock(m_failureMutex);
        m_failure.clear();
    }
    if (const QString failure =
            m_timingFile.open(QDir(folder).filePath(timingFileName()), m_csv.header());
        !failure.isEmpty())
        return failure;
    // Past the timing file's sets too: sets dropped at a recording's end, or whose pages were
    // removed, have lines there that a reused number would contradict.
    m_firstSet = m_nextSet = std::max(highestRecordedSet(folder), m_timingFile.lastSet()) + 1;
    // A closed queue cannot be opened again, so each recording gets a new one.
    m_queue = std::make_unique<RecordingQueue>(m_options.limits);
    // Set before the thread starts: a write failing at once clears it, and setting it later would
    // undo that.
    m_recording = true;
    std::promise<void> written;
    m_written = written.get_future().share();
    m_writer = std::thread([this, written = std::move(written)]() mutable {
        writeAll();
        // Comes after writeAll() has returned, so a true waitWritten() also means that onFailure
        // has returned.
        written.set_value();
    });
    return {};
}

bool SetRecorder::offer(const FrameSet& set, bool waitForRoom) {
    if (!m_recording.load())
        return false;
    QueuedSet queued;
    // The number is used up only if the queue does not answer Closed. A dropped set uses one too:
    // if 8 is dropped between 7 and 9, no files bear the number 8.
    queued.number = m_nextSet;
    queued.frames = set.frames;
    queued.pages = set.pages;
    switch (m_queue->push(std::move(queued), waitForRoom)) {
        case RecordingQueue::Offer::Closed:
            return false;
        case RecordingQueue::Offer::Dropped:
            ++m_dropped;
            break;
        case RecordingQueue::Offer::Queued:
            break;
    }
    ++m_nextSet;
    return true;
}

bool SetRecorder::record(const FrameSet& set) {
    return offer(set, false);
}

bool SetRecorder::recordWaiting(const FrameSet& set) {
    return offer(set, true);
}

void SetRecorder::closeQueue() {
    if (m_queue)
        m_queue->close();
}

bool SetRecorder::waitWritten(std::chrono::steady_clock::time_point until) const {
    return !m_written.valid() || m_written.wait_until(until) == std::future_status::ready;
}

void SetRecorder::finish() {
    // Must come before the join, or the writer would wait in pop() for ever. The timing file is
    // closed last because the writer appends to it until it ends.
    closeQueue();
    if (m_writer.joinable())
        m_writer.join();
    m_recording = false;
    m_timingFile.close();
}

QString SetRecorder::failure() const {
    std::lock_guard lock(m_failureMutex);
    return m_failure;
}

void SetRecorder::writeAll() {
    while (std::optional<QueuedSet> set = m_queue->pop()) {
        const QString failure = writeSet(*set);
        if (failure.isEmpty())
            continue;
        m_recording = false;
        // Also wakes a recordWaiting() blocked on a full queue, which then returns false.
        m_queue->abandon();
        {
            std::lock_guard lock(m_failureMutex);
            m_failure = failure;
        }
        // Called with the mutex released, so the callback may call failure(). It must not call
        // finish(), which would have this thread join itself.
        if (onFailure)
            onFailure(failure);
        return;
    }
}

// The set's files in channel order up to the first that fails, then its lines naming those
// written; files the lines could not name are taken away again.
QString SetRecorder::writeSet(const QueuedSet& set) {
    // Names stay empty for pages that were not written: if channel 3 fails, the lines name the
    // files of channels 1 and 2 only.
    std::array<QString, Channels> names;
    QString failure;
    for (int k = 0; k < Channels && !set.dropped; ++k) {
        const QString name = recordedFileName(set.number, k + 1, m_options.format);
        failure = m_options.writer->write(set.pages[k], m_options.format, m_folder, name);
        if (!failure.isEmpty())
            break;
        names[k] = name;
    }
    if (const QString listed = m_timingFile.append(m_csv.rows(set.number, set.frames, names));
        !listed.isEmpty()) {
        for (const QString& name : names)
            if (!name.isEmpty())
                m_options.writer->remove(m_folder, name);
        // When both the page and the timing file failed, the page's reason is returned, as it came
        // first.
        return failure.isEmpty() ? listed : failure;
    }
    if (failure.isEmpty() && !set.dropped)
        ++m_recorded;
    return failure;
}

}  // namespace yol
