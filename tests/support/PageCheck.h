// A captured page checked pixel for pixel against what a test expects of the simulated rig.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

// What pixel (x, y) of the page should hold: the level, or 0/1 while binarized.
using ExpectedPixel = std::function<int(int x, int y)>;

// Why `page` of channel k (1..4), capture n, is not what was expected: no page, a 1-bit page
// where `binarized` says otherwise or the reverse, or its first pixel that differs, described;
// empty when all match.
QString pageMismatch(const QImage& page, int channel, int64_t capture, bool binarized,
                     const ExpectedPixel& expected);
