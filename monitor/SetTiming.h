// The timing of one set of four frames: each channel's start against ch1's, and the set's skew
// (the latest start minus the earliest).
#pragma once

#include <array>
#include <cstdint>

#include "FrameSet.h"

namespace yol {

struct SetTiming {
    std::array<int64_t, Channels> offsetNs{};  // the channel's start minus ch1's
    int64_t earliestNs = 0;
    int64_t skewNs = 0;
};

SetTiming timingOf(const std::array<FrameInfo, Channels>& frames);

}  // namespace yol
