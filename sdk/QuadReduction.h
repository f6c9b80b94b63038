// The area average by sums of four page columns at a time: each page row's levels are multiplied
// by their columns' weights and summed in fours by one instruction, about a third of the work of
// the per-column form (PixelKernels.h) on pages the caches hold. Exact integer sums; used where a
// page is shrunk so far that each four columns lie under at most two pane columns, and where the
// weights' rounding keeps every pane pixel within half a level of the exact average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace yol {

// A page column's whole weight: the most a signed byte holds.
constexpr int QuadWhole = 127;
// Columns in one vector of the widest form: sixteen fours.
constexpr int QuadChunk = 64;

// The weights of one reduction request. A four of columns ("quad") belongs to the pane column its
// first page column lies under; each page column weighs `toOwner` into that pane column and
// `toNext` into the one after it. A page row of pane row r weighs rowWeights[..] into it, out of
// rowWhole() for a whole row.
struct QuadTaps {
    bool usable = false;
    int begin = 0;    // the first page column read
    int columns = 0;  // page columns read from `begin` on
    int quads = 0;    // fours of them, one more for a last pane column inside the four before
    int chunks = 0;   // QuadChunk columns each
    int outputs = 0;  // pane columns
    std::vector<int8_t> toOwner, toNext;  // chunks * QuadChunk
    // Bit k of chunk c: quad 16 c + k is the last of its pane column.
    std::vector<uint16_t> ends;
    std::vector<int> endsBefore;  // pane columns that end in the chunks before chunk c
    // A pane column's quads are summed in `steps` steps, step s adding to each quad's sum that of
    // the quad 2^s before it: bit k of joins[s * chunks + c] says whether that quad is of the same
    // pane column as quad 16 c + k.
    int steps = 0;
    std::vector<uint16_t> joins;
    std::vector<float> columnScale;       // 1 / the weights' sum, each pane column (padded by 16)
    int rowShift = 0;                     // rowWhole() is 1 << rowShift
    int rowWidth = 0;                     // page rows a pane row reads, at most
    std::vector<int> firstRow, rowCount;  // each pane row's page rows
    std::vector<uint16_t> rowWeights;     // rowWidth for each pane row
    std::vector<float> rowScale;          // 1 / the weights' sum, each pane row
    // The largest difference from the exact average the weights' rounding can make, in levels.
    double bound = 0;
    // What they were made for, so that the same request leaves them as they are.
    double originX = 0, originY = 0, zoom = 0;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, width = 0, height = 0;

    int rowWhole() const { return 1 << rowShift; }
    const uint16_t* weightsOfRow(int r) const {
        return rowWeights.data() + size_t(r) * size_t(rowWidth);
    }
};

// The taps of pane columns x0 .. x1 - 1 and pane rows y0 .. y1 - 1 of a page of width x height
// at `zoom` (below 1) from (originX, originY), as areaTaps covers them. `usable` says whether this
// reduction takes the request; the same request again leaves the taps as they are.
void quadTaps(double originX, double originY, double zoom, int x0, int x1, int y0, int y1,
              int width, int height, QuadTaps& taps);

// A band's buffers for quadRow, grown to the taps on first use.
struct QuadWork {
    std::vector<uint32_t> owner, next;  // each quad's sums into its pane column and the next
    std::vector<uint32_t> sums;         // each pane column's
};

// One pane row: dst[j] := the opaque grey of pane column j's area average over the `count` page
// rows `rows` (each from page column taps.begin on) weighted by `weights`, of pane row weight sum
// 1 / rowScale. `ahead` page rows, the next pane row's, are fetched meanwhile where the form can.
using QuadRowForm = void (*)(const uint8_t* const* rows, const uint16_t* weights, int count,
                             const uint8_t* const* ahead, int aheadCount, const QuadTaps& taps,
                             float rowScale, QuadWork& work, uint32_t* dst);

struct QuadForm {
    const char* name;
    QuadRowForm row;
};
// The forms this processor runs, the fastest first; the last is the portable one, which the
// panes leave to the per-column reduction (PixelKernels.h) as no faster than it.
const std::vector<QuadForm>& quadForms();

}  // namespace yol
