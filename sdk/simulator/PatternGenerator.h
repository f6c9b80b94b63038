// The simulated rig's pictures. Pixels are a pure function of channel, capture number, position and
// the board's settings; everything that does not change per frame is prepared once, so that a frame
// costs about a copy.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "BoardSettings.h"
#include "FrameSource.h"
#include "ScenePattern.h"

namespace yol {

// The Ramp value of a raw pattern level at exposure `exposureUs` and video offset `offset`:
// clamp(floor(raw * E / 5000 + O / 4 + 0.5), 0, 255), computed exactly.
int rampValue(int raw, int exposureUs, int offset);

// The Ramp pattern's raw level of channel k (1..4), capture n, pixel (x, y).
int rampRaw(int channel, int64_t capture, int motion, int x, int y);

class PatternGenerator {
public:
    void configure(PatternKind pattern, int width, int height, int motion, int firstChannel);
    // Writes capture `capture` of channel firstChannel + page into `image` (already sized and
    // formatted).
    void fill(QImage& image, int page, int64_t capture, const CaptureParams& params);

private:
    void prepareLut(const CaptureParams& params);
    // For 8-bit pages when `bitsLevel` is negative, else for 1-bit pages binarized at it.
    void prepareRampStrip(qsizetype bytesPerLine, int bitsLevel);
    void fillRamp(QImage& image, int channel, int64_t capture, const CaptureParams& params);
    void fillScene(QImage& image, int page, int64_t capture, const CaptureParams& params);

    PatternKind m_pattern = PatternKind::Scene;
    int m_width = 0;
    int m_height = 0;
    int m_motion = 0;
    int m_firstChannel = 1;

    int m_lutExposure = -1;
    int m_lutOffset = 0;
    uint8_t m_lut[256] = {};
    std::vector<uint8_t> m_rampRow;  // m_lut[i & 255] for i in 0 .. width + 255
    // Rows 0 .. 254 + min(256, height) of the Ramp at the pages' stride, row r showing phase
    // r & 255; padding zero.
    std::vector<uint8_t> m_rampStrip;
    qsizetype m_stripStride = -1;
    int m_stripBitsLevel = -1;

    SceneChannel m_scene[2];
    // The exposure and offset each page's Scene levels were made for.
    int m_sceneExposure[2] = {-1, -1};
    int m_sceneOffset[2] = {0, 0};
};

}  // namespace yol
