// The area average in fours of page columns; see QuadReduction.h.
#include "QuadReduction.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "PixelKernelForms.h"

namespace yol {
namespace {

// Each pane pixel stays within this of the exact average before it is rounded to a level, so
// within one level after: the rest of the half is left to the float arithmetic of the end.
constexpr double Bound = 0.45;
// A whole page row's weight, at most and at least: the most that keeps every sum in 32 bits is
// taken, and below the least the rows' rounding would take too much of the bound.
constexpr int MostRowShift = 12;
constexpr int LeastRowShift = 4;
constexpr uint64_t SumLimit = uint64_t(1) << 32;
// The most steps that sum a pane column's quads: sixteen quads, 64 page columns.
constexpr int MostSteps = 4;

// Up to two pane columns that a page column lies under, the first one's weight and the second's.
struct Column {
    int first = -1, second = -1;
    int toFirst = 0, toSecond = 0;
};

// The pane columns' weights over each page column; false where a page column lies under more
// than two of them. `bound` and `most` take the worst error and the largest sum of weights.
bool columnWeights(double origin, double zoom, QuadTaps& t, std::vector<Column>& columns,
                   double& bound, uint64_t& most) {
    columns.assign(size_t(t.columns), Column());
    t.columnScale.assign(size_t(t.outputs) + 16, 0.0f);
    for (int j = 0; j < t.outputs; ++j) {
        const Cover c = coverOf(origin, zoom, t.x0 + j, t.width);
        int sum = 0;
        double error = 0;
        for (int s = c.s0; s < c.s1; ++s) {
            const double exact = shareOf(s, c) * QuadWhole;
            const int w = int(std::lround(exact));
            error += std::abs(w - exact);
            sum += w;
            Column& column = columns[size_t(s - t.begin)];
            if (w == 0)
                continue;
            if (column.first < 0)
                column = {j, -1, w, 0};
            else if (column.first == j - 1 && column.second < 0)
                column.second = j, column.toSecond = w;
            else
                return false;
        }
        if (sum == 0)
            return false;
        t.columnScale[size_t(j)] = 1.0f / float(sum);
        bound = std::max(bound, 255 * error / sum);
        most = std::max(most, uint64_t(sum));
    }
    return true;
}

// Each quad's pane column and each page column's weights into it and the next; false where the
// sums a quad passes on would not reach the quad that begins the next pane column.
bool quadWeights(QuadTaps& t, const std::vector<Column>& columns) {
    std::vector<int> owner(size_t(t.quads), t.outputs - 1);
    for (int q = 0; 4 * q < t.columns; ++q) {
        owner[size_t(q)] = columns[size_t(4 * q)].first;
        if (owner[size_t(q)] < 0)
            return false;
    }
    t.toOwner.assign(size_t(t.chunks) * QuadChunk, 0);
    t.toNext.assign(size_t(t.chunks) * QuadChunk, 0);
    std::vector<bool> passesOn(size_t(t.quads), false);
    for (int x = 0; x < t.columns; ++x) {
        const Column& c = columns[size_t(x)];
        const int o = owner[size_t(x / 4)];
        if (c.first == o && (c.second < 0 || c.second == o + 1)) {
            t.toOwner[size_t(x)] = int8_t(c.toFirst);
            t.toNext[size_t(x)] = int8_t(c.toSecond);
        } else if (c.first == o + 1 && c.second < 0) {
            t.toNext[size_t(x)] = int8_t(c.toFirst);
        } else if (c.first >= 0) {
            return false;
        }
        if (t.toNext[size_t(x)] != 0)
            passesOn[size_t(x / 4)] = true;
    }
    if (owner.front() != 0)
        return false;
    t.ends.assign(size_t(t.chunks), 0);
    int longest = 0, length = 0;
    for (int q = 0; q < t.quads; ++q) {
        length = q > 0 && owner[size_t(q - 1)] == owner[size_t(q)] ? length + 1 : 1;
        longest = std::max(longest, length);
        const bool last = q + 1 == t.quads;
        const int step = last ? 0 : owner[size_t(q + 1)] - owner[size_t(q)];
        if (step < 0 || step > 1 || (passesOn[size_t(q)] && step != 1))
            return false;
        if (last || step == 1)
            t.ends[size_t(q / 16)] |= uint16_t(1u << (q % 16));
    }
    t.endsBefore.assign(size_t(t.chunks), 0);
    for (int c = 1; c < t.chunks; ++c)
        t.endsBefore[size_t(c)] =
            t.endsBefore[size_t(c - 1)] + std::popcount(unsigned(t.ends[size_t(c - 1)]));
    for (t.steps = 0; (1 << t.steps) < longest; ++t.steps) {
    }
    if (t.steps > MostSteps)
        return false;
    t.joins.assign(size_t(t.steps) * size_t(t.chunks), 0);
    for (int s = 0; s < t.steps; ++s)
        for (int q = 1 << s; q < t.quads; ++q)
            if (owner[size_t(q - (1 << s))] == owner[size_t(q)])
                t.joins[size_t(s * t.chunks + q / 16)] |= uint16_t(1u << (q % 16));
    return true;
}

// The pane rows' weights over their page rows at the largest whole-row weight that keeps every
// pane pixel's sum within 32 bits.
bool rowWeights(double origin, double zoom, uint64_t mostColumns, QuadTaps& t, double& bound) {
    const int rows = t.y1 - t.y0;
    for (int shift = MostRowShift; shift >= LeastRowShift; --shift) {
        t.rowShift = shift;
        t.rowWidth = 0;
        for (int r = 0; r < rows; ++r) {
            const Cover c = coverOf(origin, zoom, t.y0 + r, t.height);
            t.rowWidth = std::max(t.rowWidth, c.s1 - c.s0);
        }
        t.firstRow.assign(size_t(rows), 0);
        t.rowCount.assign(size_t(rows), 0);
        t.rowWeights.assign(size_t(rows) * size_t(t.rowWidth), 0);
        t.rowScale.assign(size_t(rows), 0.0f);
        double worst = 0;
        uint64_t most = 0;
        bool fits = true;
        for (int r = 0; r < rows && fits; ++r) {
            const Cover c = coverOf(origin, zoom, t.y0 + r, t.height);
            int sum = 0, first = -1, last = -1;
            double error = 0;
            for (int s = c.s0; s < c.s1; ++s) {
                const double exact = shareOf(s, c) * t.rowWhole();
                const int w = int(std::lround(exact));
                error += std::abs(w - exact);
                if (w == 0)
                    continue;
                if (first < 0)
                    first = s;
                last = s;
                t.rowWeights[size_t(r) * size_t(t.rowWidth) + size_t(s - first)] = uint16_t(w);
                sum += w;
            }
            fits = sum > 0;
            t.firstRow[size_t(r)] = first;
            t.rowCount[size_t(r)] = last - first + 1;
            t.rowScale[size_t(r)] = fits ? 1.0f / float(sum) : 0.0f;
            worst = std::max(worst, fits ? 255 * error / sum : 0.0);
            most = std::max(most, uint64_t(sum));
        }
        if (fits && mostColumns * 255 * most < SumLimit) {
            bound += worst;
            return true;
        }
    }
    return false;
}

}  // namespace

void quadTaps(double originX, double originY, double zoom, int x0, int x1, int y0, int y1,
              int width, int height, QuadTaps& t) {
    if (t.zoom > 0 && t.originX == originX && t.originY == originY && t.zoom == zoom &&
        t.x0 == x0 && t.x1 == x1 && t.y0 == y0 && t.y1 == y1 && t.width == width &&
        t.height == height)
        return;
    t.originX = originX, t.originY = originY, t.zoom = zoom;
    t.x0 = x0, t.x1 = x1, t.y0 = y0, t.y1 = y1, t.width = width, t.height = height;
    t.usable = false;
    t.bound = 0;
    if (!(zoom > 0 && zoom < 1) || x1 <= x0 || y1 <= y0 || width <= 0 || height <= 0)
        return;
    t.outputs = x1 - x0;
    t.begin = coverOf(originX, zoom, x0, width).s0;
    t.columns = coverOf(originX, zoom, x1 - 1, width).s1 - t.begin;
    t.quads = (t.columns + 3) / 4 + 1;
    t.chunks = (t.quads + 15) / 16;
    std::vector<Column> columns;
    uint64_t mostColumns = 0;
    if (!columnWeights(originX, zoom, t, columns, t.bound, mostColumns) ||
        !quadWeights(t, columns) || !rowWeights(originY, zoom, mostColumns, t, t.bound))
        return;
    t.usable = t.bound <= Bound;
}

namespace portable {

void quadRow(const uint8_t* const* rows, const uint16_t* weights, int count, const uint8_t* const*,
             int, const QuadTaps& t, float rowScale, QuadWork& work, uint32_t* dst) {
    work.owner.assign(size_t(t.quads), 0);
    work.next.assign(size_t(t.quads), 0);
    // Unsigned sums wrap as the vector forms' do; each pane pixel's own sum fits.
    for (int k = 0; k < count; ++k)
        for (int x = 0; x < t.columns; ++x) {
            const uint32_t level = uint32_t(weights[k]) * rows[k][x];
            work.owner[size_t(x / 4)] += level * uint32_t(t.toOwner[size_t(x)]);
            work.next[size_t(x / 4)] += level * uint32_t(t.toNext[size_t(x)]);
        }
    uint32_t sum = 0;
    for (int q = 0, j = 0; q < t.quads; ++q) {
        sum += work.owner[size_t(q)] + (q > 0 ? work.next[size_t(q - 1)] : 0);
        if (!(t.ends[size_t(q / 16)] >> (q % 16) & 1))
            continue;
        // The same float steps as the vector forms, so that all round alike.
        float level = float(sum) * t.columnScale[size_t(j)];
        level *= rowScale;
        dst[j++] = greyPixel(uint32_t(std::min(255, int(std::nearbyint(level)))));
        sum = 0;
    }
}

}  // namespace portable

const std::vector<QuadForm>& quadForms() {
    static const std::vector<QuadForm> forms = [] {
        std::vector<QuadForm> all = x86QuadForms();
        all.push_back({"portable", portable::quadRow});
        return all;
    }();
    return forms;
}

}  // namespace yol
