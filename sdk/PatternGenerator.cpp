// Ramp and Scene pictures of the simulated rig; see PatternGenerator.h.
#include "PatternGenerator.h"

#include <algorithm>
#include <cstring>

#include "Binarize.h"

namespace yol {
namespace {

// Draws simulated pictures, either a diagonal ramp or a belt with parts on it, as 8-bit levels or
// packed bits. configure must come first, as it sets the geometry and voids the caches. fill then
// has prepareLut turn exposure and offset into a table of 256 levels, and copies the frame from
// cached pixels. Motion between captures only changes where the copying starts, so nothing is
// redrawn while the settings stay the same. Calls on one generator share these caches and must not
// overlap.
int64_t floorDiv(int64_t num, int64_t den) {
    // Division truncates toward zero, so a negative quotient with a remainder needs one less: -7 /
    // 2 gives -3, corrected to -4.
    const int64_t q = num / den;
    return (num % den != 0 && (num < 0) != (den < 0)) ? q - 1 : q;
}

// Stateless bit mixing, so the same pixel gets the same grain each time it is computed.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// For a positive period the result lies in [0, period), also for negative v: wrap(-30, 640) is
// 610.
int wrap(int v, int period) {
    const int r = v % period;
    return r < 0 ? r + period : r;
}

// One part on the belt, drawn into `raw` (width x height, wrapping in x).
struct Part {
    int channel;
    int cx, cy, r;
};

// Takes the offset from the part's centre and returns its level there, or -1 where the belt shows
// through.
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
            // With r = 40, hw is 32 and the pins repeat every 11 pixels, each 6 wide.
            if (pinRow && std::abs(dx) <= hw - 2 && wrap(dx + hw, r / 4 + 1) < r / 8 + 1)
                return 228;
            return -1;
        }
        case 3: {  // hex nut
            const int ax = std::abs(dx), ay = std::abs(dy);
            // A hexagon in integers, with corners at left and right: it reaches r at dy = 0 and
            // narrows to r / 2 at the flat top and bottom, 0.866 r away.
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
            // Bars are 3 pixels wide; hashing in the part's centre varies the pattern from label
            // to label.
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
    // Raw 100 at exposure 2500 and offset 10 gives 1060000 / 20000 = 53.
    return int(std::clamp<int64_t>(floorDiv(num, 20000), 0, 255));
}

int rampRaw(int channel, int64_t capture, int motion, int x, int y) {
    return int((int64_t(x) + y + 64 * (channel - 1) + int64_t(motion) * capture) & 255);
}

int sceneRaw(int channel, int x, int y, int width, int height) {
    // Belt weave, seams, lighting falling off towards the edges, and a little fixed grain.
    const int dy = 2 * y - height;
    // Evaluated left to right in integers: 100 percent at mid-height, 65 at the top row, where dy
    // is -height.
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
        // The shorter way round the belt, so a part cut by one edge continues at the other: at
        // width 640, from centre 10 to x = 630 is 620, taken as -20.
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
    pattern_ = pattern;
    width_ = width;
    height_ = height;
    motion_ = motion;
    firstChannel_ = firstChannel;
    // -1 marks a cache as stale, which relies on no real exposure or level being -1.
    lutExposure_ = -1;
    bitsLevel_ = -1;
    for (int p = 0; p < 2; ++p) {
        sceneRaw_[p].clear();
        sceneLevel_[p].clear();
        sceneExposure_[p] = -1;
    }
}

void PatternGenerator::prepareLut(const CaptureParams& params) {
    if (lutExposure_ == params.exposure && lutOffset_ == params.offset)
        return;
    lutExposure_ = params.exposure;
    lutOffset_ = params.offset;
    // The packed rows are made from rampRow_, so they go stale with it.
    bitsLevel_ = -1;
    for (int raw = 0; raw < 256; ++raw)
        lut_[raw] = uint8_t(rampValue(raw, params.exposure, params.offset));
    // The 256 extra levels let a full row be copied from any starting phase 0 to 255.
    rampRow_.resize(size_t(width_) + 256);
    for (size_t i = 0; i < rampRow_.size(); ++i)
        rampRow_[i] = lut_[i & 255];
}

void PatternGenerator::prepareRampBits(int level) {
    if (bitsLevel_ == level)
        return;
    bitsLevel_ = level;
    bitsStride_ = (width_ + 7) / 8;
    rampBits_.resize(size_t(bitsStride_) * 256);
    // One packed row per phase, because a shift by single pixels is not a whole-byte copy in
    // packed bits.
    for (int phase = 0; phase < 256; ++phase)
        packBits(rampRow_.data() + phase, width_, level,
                 rampBits_.data() + size_t(phase) * bitsStride_);
}

void PatternGenerator::fillRamp(QImage& image, int channel, int64_t capture,
                                const CaptureParams& params) {
    const int base = rampRaw(channel, capture, motion_, 0, 0);
    if (params.binarizeMode == 1) {
        prepareRampBits(params.binarizeLevel);
        for (int y = 0; y < height_; ++y)
            std::memcpy(image.scanLine(y),
                        rampBits_.data() + size_t((y + base) & 255) * bitsStride_,
                        size_t(bitsStride_));
        return;
    }
    // Levels depend on x + y only, so each row is the one above started one level further on.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), rampRow_.data() + ((y + base) & 255), size_t(width_));
}

void PatternGenerator::prepareScene(int page) {
    std::vector<uint8_t>& raw = sceneRaw_[page];
    if (raw.empty()) {
        raw.resize(size_t(width_) * height_);
        const int channel = firstChannel_ + page;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                raw[size_t(y) * width_ + x] = uint8_t(sceneRaw(channel, x, y, width_, height_));
    }
    // Raw pixels outlast a change of exposure or offset; only their levels are mapped again,
    // through the table prepareLut has just brought up to date.
    if (sceneExposure_[page] == lutExposure_ && sceneOffset_[page] == lutOffset_)
        return;
    sceneExposure_[page] = lutExposure_;
    sceneOffset_[page] = lutOffset_;
    std::vector<uint8_t>& level = sceneLevel_[page];
    level.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        level[i] = lut_[raw[i]];
}

void PatternGenerator::fillScene(QImage& image, int page, int64_t capture,
                                 const CaptureParams& params) {
    prepareScene(page);
    // The belt runs to the right: a frame is the picture rotated by the distance travelled.
    const int shift = int((int64_t(motion_) * capture) % width_);
    // At width 640, a shift of 10 gives start 630: source columns 630 to 639 come first, then 0 to
    // 629.
    const int start = wrap(-shift, width_);
    const uint8_t* levels = sceneLevel_[page].data();
    std::vector<uint8_t> row;
    if (params.binarizeMode == 1)
        row.resize(size_t(width_));
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = levels + size_t(y) * width_;
        uint8_t* dst = params.binarizeMode == 1 ? row.data() : image.scanLine(y);
        std::memcpy(dst, src + start, size_t(width_ - start));
        std::memcpy(dst + (width_ - start), src, size_t(start));
        if (params.binarizeMode == 1)
            packBits(row.data(), width_, params.binarizeLevel, image.scanLine(y));
    }
}

// `image` must already have the configured size, with one bit per pixel when binarizeMode is 1 and
// eight otherwise.
void PatternGenerator::fill(QImage& image, int page, int64_t capture, const CaptureParams& params) {
    prepareLut(params);
    if (pattern_ == PatternKind::Ramp)
        fillRamp(image, firstChannel_ + page, capture, params);
    else
        fillScene(image, page, capture, params);
}

}  // namespace yol
