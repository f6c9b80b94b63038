// The sets between the capturing thread and the writer; see RecordingQueue.h.
#include "RecordingQueue.h"

namespace yol {

// Hands sets from one thread to another in the order they came, with one mutex over the queue and
// its counts. push() and pop() wait on the same condition variable, so each change wakes all
// waiters. After close(), pop() still drains what is left, while abandon() empties the queue at
// once.
int64_t RecordingQueue::bytesOf(const QueuedSet& set) {
    int64_t bytes = 0;
    for (const QImage& page : set.pages)
        bytes += page.sizeInBytes();
    return bytes;
}

// The caller holds m_mutex.
bool RecordingQueue::hasRoomFor(int64_t bytes) const {
    // An empty queue takes any set, so that a set larger than the bound is still written.
    return m_sets == 0 || (m_sets < m_limits.sets && m_bytes + bytes <= m_limits.bytes);
}

RecordingQueue::Offer RecordingQueue::push(QueuedSet set, bool waitForRoom) {
    const int64_t bytes = set.dropped ? 0 : bytesOf(set);
    std::unique_lock lock(m_mutex);
    if (waitForRoom)
        m_changed.wait(lock, [&] { return m_closed || hasRoomFor(bytes); });
    if (m_closed)
        return Offer::Closed;
    if (set.dropped || !hasRoomFor(bytes)) {
        // Past this limit the set is let go entirely, though the caller still gets Dropped.
        if (m_dropped < m_limits.dropped) {
            set.pages = {};
            set.dropped = true;
            m_queue.push_back(std::move(set));
            ++m_dropped;
            m_changed.notify_all();
        }
        return Offer::Dropped;
    }
    m_queue.push_back(std::move(set));
    ++m_sets;
    m_bytes += bytes;
    m_peakBytes = std::max(m_peakBytes, m_bytes);
    m_changed.notify_all();
    return Offer::Queued;
}

std::optional<QueuedSet> RecordingQueue::pop() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_closed || !m_queue.empty(); });
    // Empty after the wait means closed, so the end is reported only once the queued sets are out.
    if (m_queue.empty())
        return std::nullopt;
    QueuedSet set = std::move(m_queue.front());
    m_queue.pop_front();
    if (set.dropped) {
        --m_dropped;
    } else {
        --m_sets;
        // The pages have not changed since push(), so this takes off exactly what was added there.
        m_bytes -= bytesOf(set);
    }
    m_changed.notify_all();
    return set;
}

void RecordingQueue::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

void RecordingQueue::abandon() {
    // Declared outside the lock's scope, so the pages are let go after the mutex is released.
    std::deque<QueuedSet> released;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        released.swap(m_queue);
        m_sets = m_dropped = m_bytes = 0;
        m_changed.notify_all();
    }
}

int64_t RecordingQueue::sets() const {
    std::lock_guard lock(m_mutex);
    return m_sets;
}

int64_t RecordingQueue::bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

int64_t RecordingQueue::peakBytes() const {
    std::lock_guard lock(m_mutex);
    return m_peakBytes;
}

}  // namespace yol
