// What a board knows of the frame a page holds. It travels with the page, so that a monitor or a
// recorder reads it from the page it shows or writes, never from a side channel.
#pragma once

#include <cstdint>

namespace yol {

struct FrameInfo {
    // The camera's count: 1 for a channel's first frame after Open, one more for every frame the
    // camera produced, skipped ones included; 0 for a page that holds no captured frame.
    uint64_t frameId = 0;
    // When the frame's exposure began, in ns of the host's monotonic clock.
    int64_t startNs = 0;
    // Incomplete frames skipped before this one in the capture that took it.
    int32_t skipped = 0;
    // How often the board opened the frame's camera anew since Open (a camera that restarted after
    // it was lost): such a camera counts its ids afresh, so no frames lie between its ids and
    // those before.
    uint32_t reopenings = 0;
};

// How many frames after `earlier` the frame `later` came (1 for the next one); 0 when it is the
// same or an older one. A GigE Vision 1 camera's 16-bit ids wrap from 65535 to 1.
inline uint64_t framesAfter(uint64_t earlier, uint64_t later) {
    // Within 16 bits, ids more than half the range apart are taken across the wrap.
    const bool wraps = later <= 0xffff && earlier <= 0xffff &&
                       (later > earlier ? later - earlier : earlier - later) > 0x8000;
    if (!wraps)
        return later > earlier ? later - earlier : 0;
    return later < earlier ? 0xffff - earlier + later : 0;
}

// Whether the frame `id` began after a capture started, when `lastSeen` was the last frame seen
// then and `filling` frames were in transfer, begun before it. Counting on past 65535, a GigE
// Vision 1 camera's 16-bit ids wrap to 1 while a camera with 64-bit ids goes on to 65536: each is
// judged by its own count.
inline bool beganAfter(uint64_t id, uint64_t lastSeen, uint64_t filling) {
    const uint64_t last = lastSeen + filling;
    const bool wrapped = id <= 0xffff && lastSeen <= 0xffff && last > 0xffff;
    return framesAfter(wrapped ? last - 0xffff : last, id) > 0;
}

}  // namespace yol
