// What a pane shows of an 8-bit or binarized page, rendered in pane pixels into a 32-bit buffer
// that is kept from one paint to the next.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSemaphore>
#include <utility>
#include <vector>

#include "PixelKernels.h"
#include "QuadReduction.h"

namespace yol {

// Along one axis, the page pixel that pane pixel `p` shows at zoom 1 and above.
int nearestSource(double origin, double zoom, int p);
// Along one axis, the pane pixels [first, end) of a pane `paneLength` long that show some of a
// page `length` long: at zoom 1 and above those whose page pixel lies on the page, below 1 those
// whose stretch of the page overlaps it.
std::pair<int, int> shownSpan(double origin, double zoom, int length, int paneLength);
// Both axes: the pixels of a pane of size `pane` that show some of a page of size `page`.
QRect shownPixels(QSize page, double zoom, QPointF origin, QSize pane);

class PaneRaster {
public:
    // Whether `render` takes pages of this format.
    static bool renders(const QImage& page);

    // The pane pixels `part` (within shownPixels) of `page` at `zoom` from `origin`: at zoom 1 and
    // above each pane pixel is the page pixel nearestSource names; below 1 each is the average of
    // the page's area under it. Pane pixel part.topLeft() lands on the result's pixel (0, 0); the
    // result may be larger than `part`, and holds until the next call.
    const QImage& render(const QImage& page, double zoom, QPointF origin, const QRect& part);
    // Starts the render of the same arguments on the reductions' threads where it would read so
    // much of the page that it is shared among them, and returns at once; the next render of the
    // same request then only waits for it. Any other request waits for it first.
    void prepare(const QImage& page, double zoom, QPointF origin, const QRect& part);

    // The name of the kernels the last reduction ran: the fours of columns' form or the per-column
    // one (for the benchmark's rows).
    const char* reductionForm() const {
        return m_byQuads ? quadForms().front().name : kernelForms().front().name;
    }

    PaneRaster() = default;
    PaneRaster(const PaneRaster&) = delete;
    PaneRaster& operator=(const PaneRaster&) = delete;
    ~PaneRaster();

private:
    // Row y's levels from x0 on; a binarized row's go to `buffer`, which holds them.
    static const uint8_t* levels(const QImage& page, int y, int x0, int n, uint8_t* buffer);
    void enlarge(const QImage& page, double zoom, QPointF origin, const QRect& part);
    void reduce(const QImage& page, double zoom, QPointF origin, const QRect& part);
    // Makes the buffers and taps of a reduction; returns the number of bands it runs in.
    int setUpReduction(const QImage& page, double zoom, QPointF origin, const QRect& part);
    void growImage(const QRect& part);
    // Waits for a prepared render; true if it was of this request.
    bool finishPrepared(const QImage& page, double zoom, QPointF origin, const QRect& part);
    // The buffers of one band of pane rows that is reduced on a thread of its own.
    struct Band {
        std::vector<uint16_t> sum;         // a pane row's page rows, weighted and summed
        std::vector<const uint8_t*> rows;  // the page rows under a pane row, and their weights
        std::vector<int16_t> weights;
        std::vector<uint8_t> levels;        // binarized rows' levels
        std::vector<const uint8_t*> ahead;  // the next pane row's page rows, fetched meanwhile
        QuadWork quad;
    };
    // f(y, weight) for each page row y that pane row r covers some of: the rows it covers none
    // of need no reading.
    template <typename F>
    void forEachPageRow(int r, F&& f) const {
        const int16_t* weights = m_tapsY.weights.data() + size_t(r) * size_t(m_tapsY.width);
        for (int k = 0; k < m_tapsY.width; ++k)
            if (weights[k] != 0)
                f(m_tapsY.first[r] + k, weights[k]);
    }
    // Pane rows r0 .. r1 - 1; on one thread (`fetchAhead`) each pane row's page rows are fetched
    // while the one before is summed, where bands on several threads read at the memory's speed
    // without it.
    void reduceRows(const QImage& page, int r0, int r1, Band& band, bool fetchAhead);
    // The same, in fours of page columns (QuadReduction.h).
    void reduceQuadRows(const QImage& page, int r0, int r1, Band& band, bool fetchAhead);
    // Band b of `bands` of the `rows` pane rows, into its own buffers.
    void reduceBand(const QImage& page, int rows, int b, int bands);
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(m_bits + y * m_stride); }

    QImage m_image;
    // Its pixels, made its own once before a render, so that bands on other threads write them
    // without a copy being made under them.
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    std::vector<uint8_t> m_levels;  // a binarized row's levels, at zoom 1 and above
    std::vector<int> m_map;         // each pane column's page column, from the first one's
    std::vector<Band> m_bands;      // below 1
    AreaTaps m_tapsX;
    AreaTaps m_tapsY;
    QuadTaps m_quad;
    bool m_byQuads = false;    // whether this request is reduced in fours of columns
    qint64 m_lastReduced = 0;  // the cache key of the page reduced last
    // A render started by prepare: its request, and its bands not yet known to be done.
    struct Prepared {
        QImage page;
        double zoom = 0;
        QPointF origin;
        QRect part;
        int pending = 0;
    } m_prepared;
    QSemaphore m_bandsDone;
};

}  // namespace yol
