// The Ramp picture as a test expects it; see RampCheck.h.
#include "RampCheck.h"

#include "PageCheck.h"

#include <algorithm>
#include <cmath>

int expectedRampPixel(int channel, int64_t capture, int x, int y, const RampState& state) {
    const int raw = int((x + y + 64 * (channel - 1) + state.motion * capture) % 256);
    // Worked in floating point, apart from the rig's integer arithmetic; the margin lies far below
    // the 1/20000 steps the sum can take.
    const double sum = raw * (state.exposure / 5000.0) + state.offset / 4.0 + 0.5 + 1e-9;
    const int v = std::clamp(int(std::floor(sum)), 0, 255);
    if (!state.binarized)
        return v;
    return v >= state.level ? 1 : 0;
}

QString rampMismatch(const QImage& page, int channel, int64_t capture, const RampState& state) {
    return pageMismatch(page, channel, capture, state.binarized, [&](int x, int y) {
        return expectedRampPixel(channel, capture, x, y, state);
    });
}
