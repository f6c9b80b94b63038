// The Ramp picture as a test expects it; see RampCheck.h.
#include "RampCheck.h"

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
    if (page.isNull())
        return QStringLiteral("channel %1: no page").arg(channel);
    const bool mono = page.format() == QImage::Format_Mono;
    if (mono != state.binarized)
        return QStringLiteral("channel %1: page format %2").arg(channel).arg(int(page.format()));
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int got = mono ? page.pixelIndex(x, y) : page.constScanLine(y)[x];
            const int want = expectedRampPixel(channel, capture, x, y, state);
            if (got != want)
                return QStringLiteral("channel %1, capture %2, (%3, %4): %5 instead of %6")
                    .arg(channel)
                    .arg(capture)
                    .arg(x)
                    .arg(y)
                    .arg(got)
                    .arg(want);
        }
    }
    return {};
}
