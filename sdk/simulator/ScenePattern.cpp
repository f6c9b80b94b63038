// The Scene pattern; see ScenePattern.h.
#include "ScenePattern.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Binarize.h"

namespace yol {

// One part on the belt: its centre and size.
struct ScenePart {
    int channel;
    int cx, cy, r;
};

namespace {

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

uint8_t clampLevel(int level) {
    return uint8_t(std::clamp(level, 0, 255));
}

// Copies `count` bits from bit `from` on of `src` (the first bit is the high bit of the first
// byte) to the start of `out`, and clears the bits after them in the last byte. `src` must hold a
// byte beyond the last bit read.
void copyBits(const uint8_t* src, size_t from, int count, uint8_t* out) {
    const uint8_t* s = src + from / 8;
    const unsigned shift = unsigned(from % 8);
    const size_t bytes = (size_t(count) + 7) / 8;
    if (shift == 0)
        std::memcpy(out, s, bytes);
    else
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t(s[i] << shift | s[i + 1] >> (8 - shift));
    if (count % 8 != 0)
        out[bytes - 1] &= uint8_t(0xFF << (8 - count % 8));
}

// The lighting in percent: full in the middle row, falling off towards the top and bottom edges
// in whole steps, so that many rows share one value.
int sceneLight(int y, int height) {
    const int dy = 2 * y - height;
    return 100 - 35 * dy / height * dy / height;
}

// The weave's cells are 6 x 6 pixels; a band is a row of cells, and bands alternate.
int weaveBand(int y) {
    return (y / 6) & 1;
}

int weaveLevel(int cell, int light) {
    return (52 + cell * 6) * light / 100;
}

int weaveCell(int x, int band) {
    return ((x / 6) + band) & 1;
}

// What the belt adds to its weave at column x of a band: a seam every 160 pixels and a little
// fixed grain.
int beltMarks(int channel, int x, int band) {
    const int seam = wrap(x, 160) == 0 ? -18 : 0;
    const uint32_t grain = hash(uint32_t(x) * 7919u + uint32_t(band) * 104729u + uint32_t(channel));
    return seam + int(grain % 9) - 4;
}

// beltMarks() lies in MinMark .. MinMark + MarkKinds - 1.
constexpr int MinMark = -22;
constexpr int MarkKinds = 27;

// Channel 4 carries labels.
constexpr int LabelChannel = 4;

int partCount(int width) {
    return std::max(2, width / 200);
}

ScenePart scenePart(int channel, int index, int width, int height) {
    const int count = partCount(width);
    const int r = std::max(4, std::min(width / count, height) / 5);
    return {channel, width * index / count + width / (2 * count),
            height / 2 + ((index + channel) % 3 - 1) * height / 5, r};
}

// The part's raw level at (dx, dy) from its centre before lighting, or -1 outside it. Every part
// lies within |dx| <= r and |dy| <= partHalfHeight().
int partHalfHeight(const ScenePart& p) {
    switch (p.channel) {
        case 1:
            return p.r;
        case 2:
            return p.r / 2 + p.r / 4;
        case 3:
            return 866 * p.r / 1000;
        default:
            return p.r * 6 / 10;
    }
}

int partLevel(const ScenePart& p, int dx, int dy) {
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
        default: {  // label with a bar code (LabelChannel)
            const int hw = r, hh = r * 6 / 10;
            if (std::abs(dx) > hw || std::abs(dy) > hh)
                return -1;
            const bool barZone = std::abs(dx) < hw - 4 && std::abs(dy) < hh - 6;
            const bool bar = hash(uint32_t((dx + hw) / 3) * 131u + uint32_t(p.cx)) & 1;
            return barZone && bar ? 25 : 235;
        }
    }
}

}  // namespace

int sceneRaw(int channel, int x, int y, int width, int height) {
    const int light = sceneLight(y, height);
    const int band = weaveBand(y);
    int level = weaveLevel(weaveCell(x, band), light) + beltMarks(channel, x, band);
    for (int i = 0; i < partCount(width); ++i) {
        const ScenePart part = scenePart(channel, i, width, height);
        int dx = wrap(x - part.cx, width);
        if (dx > width / 2)
            dx -= width;
        const int v = partLevel(part, dx, y - part.cy);
        if (v >= 0)
            level = v * light / 100;
    }
    return clampLevel(level);
}

bool SceneChannel::isPreparedFor(int channel, int width, int height) const {
    return m_channel == channel && m_width == width && m_height == height && !m_rowKey.empty();
}

void SceneChannel::prepare(int channel, int width, int height) {
    m_channel = channel;
    m_width = width;
    m_height = height;
    prepareBelt();
    prepareParts();
}

void SceneChannel::prepareBelt() {
    // Rows of one lighting step and one band are alike: each such row is made once.
    int keyOf[101][2];
    std::fill(&keyOf[0][0], &keyOf[0][0] + 202, -1);
    m_keyLight.clear();
    m_keyBand.clear();
    m_rowKey.assign(size_t(m_height), 0);
    for (int y = 0; y < m_height; ++y) {
        const int light = sceneLight(y, m_height);
        const int band = weaveBand(y);
        int& key = keyOf[light][band];
        if (key < 0) {
            key = int(m_keyLight.size());
            m_keyLight.push_back(light);
            m_keyBand.push_back(band);
        }
        m_rowKey[size_t(y)] = uint16_t(key);
    }
    // Within a band a column is one of few kinds (its weave cell and its marks), so a row of any
    // lighting is a look-up per pixel in a table of those kinds.
    for (int band = 0; band < 2; ++band) {
        m_columnKind[band].resize(size_t(m_width));
        for (int x = 0; x < m_width; ++x)
            m_columnKind[band][size_t(x)] =
                uint8_t(weaveCell(x, band) * MarkKinds + beltMarks(m_channel, x, band) - MinMark);
    }
}

void SceneChannel::prepareParts() {
    m_rowHasPart.assign(size_t(m_height), 0);
    m_shapes.clear();
    m_placed.clear();
    for (int i = 0; i < partCount(m_width); ++i) {
        const ScenePart part = scenePart(m_channel, i, m_width, m_height);
        // Parts of one kind at one height look alike, except labels, whose bar codes differ.
        int shape = -1;
        for (size_t j = 0; j < m_placed.size() && m_channel != LabelChannel; ++j)
            if (m_placed[j].cy == part.cy)
                shape = m_placed[j].shape;
        if (shape < 0) {
            shape = int(m_shapes.size());
            m_shapes.push_back(drawShape(part));
        }
        m_placed.push_back({part.cx - part.r, part.cy, shape});
        const Shape& s = m_shapes[size_t(shape)];
        std::fill_n(m_rowHasPart.begin() + s.top, s.rows, uint8_t(1));
    }
}

SceneChannel::Shape SceneChannel::drawShape(const ScenePart& part) const {
    Shape s;
    s.size = 2 * part.r + 1;
    const int halfHeight = partHalfHeight(part);
    s.top = std::max(0, part.cy - halfHeight);
    s.rows = std::max(0, std::min(m_height, part.cy + halfHeight + 1) - s.top);
    s.raw.resize(size_t(s.rows) * size_t(s.size));
    for (int row = 0; row < s.rows; ++row) {
        const int y = s.top + row;
        const int light = sceneLight(y, m_height);
        int16_t* raw = s.raw.data() + size_t(row) * size_t(s.size);
        for (int k = 0; k < s.size; ++k) {
            const int v = partLevel(part, k - part.r, y - part.cy);
            raw[k] = int16_t(v >= 0 ? clampLevel(v * light / 100) : -1);
        }
        // The part covers the belt in a few runs of pixels on each row.
        s.firstRun.push_back(uint32_t(s.runs.size()));
        for (int k = 0; k < s.size;) {
            if (raw[k] < 0) {
                ++k;
                continue;
            }
            const int from = k;
            while (k < s.size && raw[k] >= 0)
                ++k;
            s.runs.push_back({from, k - from});
        }
    }
    s.firstRun.push_back(uint32_t(s.runs.size()));
    s.level.resize(s.raw.size());
    return s;
}

void SceneChannel::applyLevels(const uint8_t (&lut)[256]) {
    const size_t w = size_t(m_width);
    m_beltLevel.resize(m_keyLight.size() * 2 * w);
    for (size_t k = 0; k < m_keyLight.size(); ++k) {
        uint8_t table[2 * MarkKinds];
        for (int cell = 0; cell < 2; ++cell)
            for (int mark = MinMark; mark < MinMark + MarkKinds; ++mark)
                table[cell * MarkKinds + mark - MinMark] =
                    lut[clampLevel(weaveLevel(cell, m_keyLight[k]) + mark)];
        const uint8_t* kind = m_columnKind[m_keyBand[k]].data();
        uint8_t* twice = m_beltLevel.data() + k * 2 * w;
        for (size_t x = 0; x < w; ++x)
            twice[x] = table[kind[x]];
        std::memcpy(twice + w, twice, w);
    }
    for (Shape& shape : m_shapes)
        for (size_t i = 0; i < shape.raw.size(); ++i)
            shape.level[i] = lut[shape.raw[i] & 255];  // unused where the belt shows through
    ++m_levelsVersion;
}

template <typename CopyRun>
void SceneChannel::forEachRun(int y, int shift, CopyRun&& copy) const {
    for (const Placed& placed : m_placed) {
        const Shape& s = m_shapes[size_t(placed.shape)];
        if (y < s.top || y >= s.top + s.rows)
            continue;
        const int row = y - s.top;
        const uint8_t* level = s.level.data() + size_t(row) * size_t(s.size);
        const int left = wrap(placed.left + shift, m_width);
        for (uint32_t i = s.firstRun[size_t(row)]; i < s.firstRun[size_t(row) + 1]; ++i) {
            const Run& run = s.runs[i];
            // A run that passes the belt's end goes on at the page's left edge.
            const int x = (left + run.from) % m_width;
            const int first = std::min(run.length, m_width - x);
            copy(x, level + run.from, first);
            if (first < run.length)
                copy(0, level + run.from + first, run.length - first);
        }
    }
}

void SceneChannel::draw8(uint8_t* bits, qsizetype bytesPerLine, int shift) const {
    // Page column X shows belt column X - shift.
    const size_t start = size_t(wrap(-shift, m_width));
    const size_t w = size_t(m_width);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = bits + qsizetype(y) * bytesPerLine;
        std::memcpy(row, m_beltLevel.data() + m_rowKey[size_t(y)] * 2 * w + start, w);
        if (m_rowHasPart[size_t(y)])
            forEachRun(y, shift, [row](int x, const uint8_t* levels, int n) {
                std::memcpy(row + x, levels, size_t(n));
            });
    }
}

void SceneChannel::packBelt(int level) {
    if (m_packedLevel == level && m_packedLevelsVersion == m_levelsVersion)
        return;
    m_packedLevel = level;
    m_packedLevelsVersion = m_levelsVersion;
    // Each row twice over, packed, with a spare byte, so that any rotation of it can be read as
    // whole bytes.
    const size_t w = size_t(m_width);
    m_twiceStride = (2 * w + 7) / 8 + 1;
    m_packedTwice.assign(m_keyLight.size() * m_twiceStride, 0);
    for (size_t k = 0; k < m_keyLight.size(); ++k)
        packBits(m_beltLevel.data() + k * 2 * w, 2 * m_width, level,
                 m_packedTwice.data() + k * m_twiceStride);
}

void SceneChannel::drawBits(uint8_t* bits, qsizetype bytesPerLine, int shift, int level) {
    packBelt(level);
    const size_t start = size_t(wrap(-shift, m_width));
    const size_t stride = (size_t(m_width) + 7) / 8;
    const size_t keys = m_keyLight.size();
    m_packedRows.resize(keys * stride);
    for (size_t k = 0; k < keys; ++k)
        copyBits(m_packedTwice.data() + k * m_twiceStride, start, m_width,
                 m_packedRows.data() + k * stride);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* out = bits + qsizetype(y) * bytesPerLine;
        std::memcpy(out, m_packedRows.data() + m_rowKey[size_t(y)] * stride, stride);
        if (!m_rowHasPart[size_t(y)])
            continue;
        forEachRun(y, shift, [out, level](int x, const uint8_t* levels, int n) {
            for (int i = 0; i < n; ++i, ++x) {
                const uint8_t bit = uint8_t(0x80 >> (x & 7));
                out[x >> 3] = levels[i] >= level ? out[x >> 3] | bit : out[x >> 3] & ~bit;
            }
        });
    }
}

}  // namespace yol
