// Ramp and Scene pictures of the simulated rig; see PatternGenerator.h.
#include "PatternGenerator.h"

#include <algorithm>
#include <cstring>

#include "Binarize.h"

namespace yol {
namespace {

int64_t floorDiv(int64_t num, int64_t den) {
    const int64_t q = num / den;
    return (num % den != 0 && (num < 0) != (den < 0)) ? q - 1 : q;
}

uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

int wrap(int v, int period) {
    const int r = v % period;
    return r < 0 ? r + period : r;
}

// One part on the belt, drawn into `raw` (width x height, wrapping in x).
struct Part {
    int channel;
    int cx, cy, r;
};

int partLevel(const Part& p, int dx, int dy) {
    const int r = p.r;
    const int d2 = dx * dx + dy * dy;
    switch (p.channel) {
        case 1:  // washer
            if (d2 <= r * r && d2 >= (r * 45 / 100) * (r * 45 / 100))
                return 205 - (dx + dy) / 4;
            return -1;
        case 2: {  // chip with pins
            const int hw = r * 8 / 10, hh = r / 2;
            if (std::abs(dx) <= hw && std::abs(dy) <= hh)
                return 40 + (std::abs(dx) < 4 ? 10 : 0);
            const bool pinRow = std::abs(dy) > hh && std::abs(dy) <= hh + r / 4;
            if (pinRow && std::abs(dx) <= hw - 2 && wrap(dx + hw, r / 4 + 1) < r / 8 + 1)
                return 228;
            return -1;
        }
        case 3: {  // hex nut
            const int ax = std::abs(dx), ay = std::abs(dy);
            const bool inHex = ay * 1000 <= 866 * r && ax * 500 + ay * 289 <= 500 * r;
            if (inHex && d2 > (r * 4 / 10) * (r * 4 / 10))
                return 185 + (dy < 0 ? 15 : -10);
            return -1;
        }
        default: {  // label with a bar code
            const int hw = r, hh = r * 6 / 10;
            if (std::abs(dx) > hw || std::abs(dy) > hh)
                return -1;
            const bool barZone = std::abs(dx) < hw - 4 && std::abs(dy) < hh - 6;
            if (barZone && (hash(uint32_t((dx + hw) / 3) * 131u + uint32_t(p.cx)) & 1))
                return 25;
            return 235;
        }
    }
}

}  // namespace

int rampValue(int raw, int exposureUs, int offset) {
    // raw * E / 5000 + O / 4 + 0.5 == (4 * raw * E + 5000 * O + 10000) / 20000
    const int64_t num = 4 * int64_t(raw) * exposureUs + 5000 * int64_t(offset) + 10000;
    return int(std::clamp<int64_t>(floorDiv(num, 20000), 0, 255));
}

int rampRaw(int channel, int64_t capture, int motion, int x, int y) {
    return int((int64_t(x) + y + 64 * (channel - 1) + int64_t(motion) * capture) & 255);
}

int sceneRaw(int channel, int x, int y, int width, int height) {
    // Belt weave, seams, lighting falling off towards the edges, and a little fixed grain.
    const int dy = 2 * y - height;
    const int light = 100 - 35 * dy / height * dy / height;
    int level = (52 + ((x / 6 + y / 6) & 1) * 6) * light / 100;
    if (wrap(x, 160) == 0)
        level -= 18;
    level += int(hash(uint32_t(x) * 7919u + uint32_t(y) * 104729u + uint32_t(channel)) % 9) - 4;

    const int count = std::max(2, width / 200);
    const int r = std::max(4, std::min(width / count, height) / 5);
    for (int i = 0; i < count; ++i) {
        const Part part{channel, width * i / count + width / (2 * count),
                        height / 2 + ((i + channel) % 3 - 1) * height / 5, r};
        int dx = wrap(x - part.cx, width);
        if (dx > width / 2)
            dx -= width;
        const int v = partLevel(part, dx, y - part.cy);
        if (v >= 0)
            level = v * light / 100;
    }
    return std::clamp(level, 0, 255);
}

void PatternGenerator::configure(PatternKind pattern, int width, int height, int motion,
                                 int firstChannel) {
    m_pattern = pattern;
    m_width = width;
    m_height = height;
    m_motion = motion;
    m_firstChannel = firstChannel;
    m_lutExposure = -1;
    m_bitsLevel = -1;
    for (int p = 0; p < 2; ++p) {
        m_sceneRaw[p].clear();
        m_sceneLevel[p].clear();
        m_sceneExposure[p] = -1;
    }
}

void PatternGenerator::prepareLut(const CaptureParams& params) {
    if (m_lutExposure == params.exposure && m_lutOffset == params.offset)
        return;
    m_lutExposure = params.exposure;
    m_lutOffset = params.offset;
    m_bitsLevel = -1;
    for (int raw = 0; raw < 256; ++raw)
        m_lut[raw] = uint8_t(rampValue(raw, params.exposure, params.offset));
    m_rampRow.resize(size_t(m_width) + 256);
    for (size_t i = 0; i < m_rampRow.size(); ++i)
        m_rampRow[i] = m_lut[i & 255];
}

void PatternGenerator::prepareRampBits(int level) {
    if (m_bitsLevel == level)
        return;
    m_bitsLevel = level;
    m_bitsStride = (m_width + 7) / 8;
    m_rampBits.resize(size_t(m_bitsStride) * 256);
    for (int phase = 0; phase < 256; ++phase)
        packBits(m_rampRow.data() + phase, m_width, level,
                 m_rampBits.data() + size_t(phase) * m_bitsStride);
}

void PatternGenerator::fillRamp(QImage& image, int channel, int64_t capture,
                                const CaptureParams& params) {
    const int base = rampRaw(channel, capture, m_motion, 0, 0);
    if (params.binarizeMode == 1) {
        prepareRampBits(params.binarizeLevel);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(image.scanLine(y),
                        m_rampBits.data() + size_t((y + base) & 255) * m_bitsStride,
                        size_t(m_bitsStride));
        return;
    }
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), m_rampRow.data() + ((y + base) & 255), size_t(m_width));
}

void PatternGenerator::prepareScene(int page) {
    std::vector<uint8_t>& raw = m_sceneRaw[page];
    if (raw.empty()) {
        raw.resize(size_t(m_width) * m_height);
        const int channel = m_firstChannel + page;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                raw[size_t(y) * m_width + x] = uint8_t(sceneRaw(channel, x, y, m_width, m_height));
    }
    if (m_sceneExposure[page] == m_lutExposure && m_sceneOffset[page] == m_lutOffset)
        return;
    m_sceneExposure[page] = m_lutExposure;
    m_sceneOffset[page] = m_lutOffset;
    std::vector<uint8_t>& level = m_sceneLevel[page];
    level.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        level[i] = m_lut[raw[i]];
}

void PatternGenerator::fillScene(QImage& image, int page, int64_t capture,
                                 const CaptureParams& params) {
    prepareScene(page);
    // The belt runs to the right: a frame is the picture rotated by the distance travelled.
    const int shift = int((int64_t(m_motion) * capture) % m_width);
    const int start = wrap(-shift, m_width);
    const uint8_t* levels = m_sceneLevel[page].data();
    std::vector<uint8_t>& row = m_binarizeRow;
    if (params.binarizeMode == 1)
        row.resize(size_t(m_width));
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* src = levels + size_t(y) * m_width;
        uint8_t* dst = params.binarizeMode == 1 ? row.data() : image.scanLine(y);
        std::memcpy(dst, src + start, size_t(m_width - start));
        std::memcpy(dst + (m_width - start), src, size_t(start));
        if (params.binarizeMode == 1)
            packBits(row.data(), m_width, params.binarizeLevel, image.scanLine(y));
    }
}

void PatternGenerator::fill(QImage& image, int page, int64_t capture, const CaptureParams& params) {
    prepareLut(params);
    if (m_pattern == PatternKind::Ramp)
        fillRamp(image, m_firstChannel + page, capture, params);
    else
        fillScene(image, page, capture, params);
}

}  // namespace yol
