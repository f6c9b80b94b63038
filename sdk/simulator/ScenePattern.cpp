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
    }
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
}

void SceneChannel::overlayParts(uint8_t* row, int y, int shift) const {
    for (const Placed& placed : m_placed) {
        const Shape& s = m_shapes[size_t(placed.shape)];
        if (y < s.top || y >= s.top + s.rows)
            continue;
        const size_t from = size_t(y - s.top) * size_t(s.size);
        const int16_t* raw = s.raw.data() + from;
        const uint8_t* level = s.level.data() + from;
        int x = wrap(placed.left + shift, m_width);
        for (int k = 0; k < s.size; ++k) {
            if (raw[k] >= 0)
                row[x] = level[k];
            if (++x == m_width)
                x = 0;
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
            overlayParts(row, y, shift);
    }
}

void SceneChannel::drawBits(uint8_t* bits, qsizetype bytesPerLine, int shift, int level) {
    const size_t start = size_t(wrap(-shift, m_width));
    const size_t w = size_t(m_width);
    const size_t stride = (w + 7) / 8;
    // The belt's rows are packed once for this frame; a row that carries a part is packed itself.
    const size_t keys = m_keyLight.size();
    m_packedRows.resize(keys * stride);
    for (size_t k = 0; k < keys; ++k)
        packBits(m_beltLevel.data() + k * 2 * w + start, m_width, level,
                 m_packedRows.data() + k * stride);
    m_row.resize(w);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* out = bits + qsizetype(y) * bytesPerLine;
        const size_t key = m_rowKey[size_t(y)];
        if (!m_rowHasPart[size_t(y)]) {
            std::memcpy(out, m_packedRows.data() + key * stride, stride);
            continue;
        }
        std::memcpy(m_row.data(), m_beltLevel.data() + key * 2 * w + start, w);
        overlayParts(m_row.data(), y, shift);
        packBits(m_row.data(), m_width, level, out);
    }
}

}  // namespace yol
