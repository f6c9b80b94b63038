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
};

}  // namespace yol
