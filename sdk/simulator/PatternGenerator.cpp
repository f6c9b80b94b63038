// Ramp and Scene pictures of the simulated rig; see PatternGenerator.h.
#include "PatternGenerator.h"

#include <algorithm>
#include <cstring>

#include "Binarize.h"

namespace yol {
namespace {

// Draws each frame by copying rows out of tables that are rebuilt only when a setting they depend
// on changes. configure() has to come first: it sets the size and marks the tables stale. fill()
// then brings the level table up to date before it branches, because both the Ramp and the Scene
// read it. This helper rounds down where C++ division rounds towards zero: -1 / 20000 gives -1,
// not 0.
int64_t floorDiv(int64_t num, int64_t den) {
    const int64_t q = num / den;
    return (num % den != 0 && (num < 0) != (den < 0)) ? q - 1 : q;
}

}  // namespace

// Raw 100 at exposure 5000 and offset 10 gives (2000000 + 50000 + 10000) / 20000 = 103. The sum is
// 64-bit because 4 * 255 * exposure passes the int range at a little over 2.1 seconds.
int rampValue(int raw, int exposureUs, int offset) {
    // raw * E / 5000 + O / 4 + 0.5 == (4 * raw * E + 5000 * O + 10000) / 20000
    const int64_t num = 4 * int64_t(raw) * exposureUs + 5000 * int64_t(offset) + 10000;
    return int(std::clamp<int64_t>(floorDiv(num, 20000), 0, 255));
}

// The mask wraps the sum into 0..255, for negative sums too. Channel 2, capture 3, motion 4 at
// (200, 0) gives 200 + 64 + 12 = 276, which wraps to 20.
int rampRaw(int channel, int64_t capture, int motion, int x, int y) {
    return int((int64_t(x) + y + 64 * (channel - 1) + int64_t(motion) * capture) & 255);
}

void PatternGenerator::configure(PatternKind pattern, int width, int height, int motion,
                                 int firstChannel) {
    m_pattern = pattern;
    m_width = width;
    m_height = height;
    m_motion = motion;
    m_firstChannel = firstChannel;
    // An exposure of -1 matches no real setting, so the next fill() rebuilds the table and with it
    // the ramp row, whose length depends on the width.
    m_lutExposure = -1;
    m_bitsLevel = -1;
    // The Scene's pieces stay while the size and channels stay; only their levels are redone.
    for (int p = 0; p < 2; ++p)
        m_sceneExposure[p] = -1;
}

void PatternGenerator::prepareLut(const CaptureParams& params) {
    if (m_lutExposure == params.exposure && m_lutOffset == params.offset)
        return;
    m_lutExposure = params.exposure;
    m_lutOffset = params.offset;
    // The packed rows were made from the old levels, so they must be redone even if the threshold
    // stays the same.
    m_bitsLevel = -1;
    for (int raw = 0; raw < 256; ++raw)
        m_lut[raw] = uint8_t(rampValue(raw, params.exposure, params.offset));
    // A row may start at any phase up to 255 and still finds m_width levels ahead of it.
    m_rampRow.resize(size_t(m_width) + 256);
    for (size_t i = 0; i < m_rampRow.size(); ++i)
        m_rampRow[i] = m_lut[i & 255];
}

void PatternGenerator::prepareRampBits(int level) {
    if (m_bitsLevel == level)
        return;
    m_bitsLevel = level;
    m_bitsStride = (m_width + 7) / 8;
    // A packed row cannot start in the middle of a byte, so each phase gets its own copy instead
    // of an offset into one long row.
    m_rampBits.resize(size_t(m_bitsStride) * 256);
    for (int phase = 0; phase < 256; ++phase)
        packBits(m_rampRow.data() + phase, m_width, level,
                 m_rampBits.data() + size_t(phase) * m_bitsStride);
}

void PatternGenerator::fillRamp(QImage& image, int channel, int64_t capture,
                                const CaptureParams& params) {
    // The ramp rises by one per column and per row, so row y is the same run of levels started at
    // phase (y + base) & 255. With base 250, row 10 starts at phase 4.
    const int base = rampRaw(channel, capture, m_motion, 0, 0);
    // Taken once: scanLine() on a writable image checks for sharing at every row.
    uint8_t* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    if (params.binarizeMode == 1) {
        prepareRampBits(params.binarizeLevel);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(bits + y * bytesPerLine,
                        m_rampBits.data() + size_t((y + base) & 255) * m_bitsStride,
                        size_t(m_bitsStride));
        return;
    }
    for (int y = 0; y < m_height; ++y)
        std::memcpy(bits + y * bytesPerLine, m_rampRow.data() + ((y + base) & 255),
                    size_t(m_width));
}

void PatternGenerator::fillScene(QImage& image, int page, int64_t capture,
                                 const CaptureParams& params) {
    SceneChannel& scene = m_scene[page];
    const int channel = m_firstChannel + page;
    if (!scene.isPreparedFor(channel, m_width, m_height)) {
        scene.prepare(channel, m_width, m_height);
        m_sceneExposure[page] = -1;
    }
    // Compared with the table's own exposure and offset, so prepareLut() must already have run for
    // this frame. Each page keeps its own pair because each has its own SceneChannel.
    if (m_sceneExposure[page] != m_lutExposure || m_sceneOffset[page] != m_lutOffset) {
        scene.applyLevels(m_lut);
        m_sceneExposure[page] = m_lutExposure;
        m_sceneOffset[page] = m_lutOffset;
    }
    // The belt runs to the right by Motion pixels a capture.
    const int shift = int((int64_t(m_motion) * capture) % m_width);
    // Motion 30 at capture 100 on a 640 pixel page is 3000 % 640, a shift of 440.
    if (params.binarizeMode == 1)
        scene.drawBits(image.bits(), image.bytesPerLine(), shift, params.binarizeLevel);
    else
        scene.draw8(image.bits(), image.bytesPerLine(), shift);
}

void PatternGenerator::fill(QImage& image, int page, int64_t capture, const CaptureParams& params) {
    prepareLut(params);
    if (m_pattern == PatternKind::Ramp)
        fillRamp(image, m_firstChannel + page, capture, params);
    else
        fillScene(image, page, capture, params);
}

}  // namespace yol
