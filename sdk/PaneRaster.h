// What a pane shows of an 8-bit or binarized page, rendered in pane pixels into a 32-bit buffer
// that is kept from one paint to the next.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <utility>
#include <vector>

#include "PixelKernels.h"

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

private:
    // Row y's levels from x0 on; a binarized row's go to buffer `slot` of m_levels, which holds it.
    const uint8_t* levels(const QImage& page, int y, int x0, int n, int slot);
    void enlarge(const QImage& page, double zoom, QPointF origin, const QRect& part);
    void reduce(const QImage& page, double zoom, QPointF origin, const QRect& part);
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(m_image.scanLine(y)); }

    QImage m_image;
    std::vector<uint8_t> m_levels;       // binarized rows' levels
    std::vector<const uint8_t*> m_rows;  // the page rows under a pane row, and their weights
    std::vector<int16_t> m_rowWeights;
    std::vector<int> m_map;       // each pane column's page column, from the first one's
    std::vector<uint16_t> m_sum;  // a pane row's page rows, weighted and summed
    AreaTaps m_tapsX;
    AreaTaps m_tapsY;
};

}  // namespace yol
