// The simulated rig's Ramp picture as a test expects it, for checking captured or shown pages.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

// The board settings a Ramp page depends on.
struct RampState {
    int exposure = 5000;  // microseconds
    int offset = 0;
    bool binarized = false;
    int level = 128;
    int motion = 1;
};

// Channel k (1..4), capture n since Open, pixel (x, y): the level, or 0/1 while binarized.
int expectedRampPixel(int channel, int64_t capture, int x, int y, const RampState& state);

// The first pixel of `page` that differs from that capture, described; empty when all match.
QString rampMismatch(const QImage& page, int channel, int64_t capture, const RampState& state);
