// The timing of one set; see SetTiming.h.
#include "SetTiming.h"

#include <algorithm>

namespace yol {

// Finds the earliest and latest start in one pass, both seeded from channel 0: starts 100, 90,
// 130, 110 give offsets 0, -10, 30, 10 and skew 40.
SetTiming timingOf(const std::array<FrameInfo, Channels>& frames) {
    SetTiming t;
    int64_t latest = frames[0].startNs;
    t.earliestNs = frames[0].startNs;
    for (int k = 0; k < Channels; ++k) {
        t.offsetNs[k] = frames[k].startNs - frames[0].startNs;
        t.earliestNs = std::min(t.earliestNs, frames[k].startNs);
        latest = std::max(latest, frames[k].startNs);
    }
    t.skewNs = latest - t.earliestNs;
    return t;
}

}  // namespace yol
