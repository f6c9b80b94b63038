// The sets between the capturing thread and the recording's writer: bounded by a number of sets and
// by the bytes of their pages. A set that finds no room is kept only as its frame data, so that the
// timing file still lists it, without files.
#pragma once

#include <QImage>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "FrameSet.h"

namespace yol {

struct QueueLimits {
    int64_t sets = 256;
    int64_t bytes = int64_t(1) << 30;
    // Sets kept without their pages; past this even their lines are lost (a stalled disk).
    int64_t dropped = 1 << 16;
};

struct QueuedSet {
    int64_t number = 0;
    std::array<FrameInfo, Channels> frames{};
    std::array<QImage, Channels> pages;  // all null for a dropped set
    bool dropped = false;
};

class RecordingQueue {
public:
    explicit RecordingQueue(QueueLimits limits = {}) : m_limits(limits) {}

    enum class Offer { Queued, Dropped, Closed };
    // Queues the set; when there is no room, waits for it with `waitForRoom`, else keeps the set
    // as dropped.
    Offer push(QueuedSet set, bool waitForRoom);
    // The oldest set, waiting for one; none once closed and empty, or abandoned.
    std::optional<QueuedSet> pop();
    // No more sets come; those queued are still popped.
    void close();
    // No more sets come and those queued are let go.
    void abandon();

    int64_t sets() const;
    int64_t bytes() const;
    // The most bytes of pages the queue held at once.
    int64_t peakBytes() const;
    const QueueLimits& limits() const { return m_limits; }

private:
    static int64_t bytesOf(const QueuedSet& set);
    bool hasRoomFor(int64_t bytes) const;

    const QueueLimits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QueuedSet> m_queue;
    int64_t m_sets = 0;  // of m_queue, those with pages
    int64_t m_dropped = 0;
    int64_t m_bytes = 0;
    int64_t m_peakBytes = 0;
    bool m_closed = false;
};

}  // namespace yol
