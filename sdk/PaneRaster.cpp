// Pane pixels of a page; see PaneRaster.h.
#include "PaneRaster.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "AlignedImage.h"

namespace yol {
namespace {

// Pixels read by one reduction from which on bands of it run on threads of their own: four pages
// of 2048 x 1536 stay in the caches that a set was just written through, four of 4096 x 4096 do
// not.
constexpr double BandPixels = 8e6;
// Columns of a pane row's page rows summed before the next pane row's are fetched at the same
// columns: a multiple of the widest vector form's 64 columns, so that only a row's end is left to
// the narrower forms.
constexpr int AheadStretch = 512;

int bandThreads() {
    static const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    return threads;
}

// The reductions' own threads, apart from Qt's pool, whose size others may change.
QThreadPool& bandPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(bandThreads());
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// band(b) for b < bands, band 0 on this thread, the others on the pool; returns when all are done.
template <typename F>
void runBands(int bands, F&& band) {
    QSemaphore done;
    for (int b = 1; b < bands; ++b)
        bandPool().start([&band, &done, b] {
            band(b);
            done.release();
        });
    band(0);
    done.acquire(bands - 1);
}

}  // namespace

// Finds which pane pixels show part of a page and draws them, with `origin` the page position at
// pane pixel 0 and `zoom` the pane pixels per page pixel. shownPixels joins the spans of both axes
// and so bounds the part that render may be given. render then goes by zoom: enlarge looks up the
// nearest page pixels, while reduce averages areas through weights made per axis. Both write into
// one kept image and reuse the scratch vectors.
int nearestSource(double origin, double zoom, int p) {
    return int(std::floor(origin + p / zoom));
}

std::pair<int, int> shownSpan(double origin, double zoom, int length, int paneLength) {
    if (!(zoom > 0) || !std::isfinite(zoom) || !std::isfinite(origin) || length <= 0 ||
        paneLength <= 0)
        return {0, 0};
    // Tested with the very expressions the drawing uses, so that edge and drawing never disagree.
    const auto shows = [&](int p) {
        const double at = origin + p / zoom;
        if (at >= length)
            return false;
        // Below zoom 1 a pixel counts once its stretch reaches past 0: at zoom 0.5 and origin -1,
        // pixel 0 covers [-1, 1) and is shown.
        return zoom >= 1 ? at >= 0 : origin + (p + 1) / zoom > 0;
    };
    // Only an estimate; the two loops move it to where shows() changes. Origin -10 at zoom 2 gives
    // 19, which maps to -0.5, so the second loop steps on to 20.
    int first = std::clamp(int(std::ceil(-origin * zoom)) - 1, 0, paneLength);
    while (first > 0 && shows(first - 1))
        --first;
    while (first < paneLength && !shows(first))
        ++first;
    int end = std::clamp(int(std::ceil((length - origin) * zoom)), first, paneLength);
    while (end > first && !shows(end - 1))
        --end;
    while (end < paneLength && shows(end))
        ++end;
    if (end <= first)
        return {0, 0};
    return {first, end};
}

QRect shownPixels(QSize page, double zoom, QPointF origin, QSize pane) {
    const auto [x0, x1] = shownSpan(origin.x(), zoom, page.width(), pane.width());
    const auto [y0, y1] = shownSpan(origin.y(), zoom, page.height(), pane.height());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

bool PaneRaster::renders(const QImage& page) {
    return page.format() == QImage::Format_Grayscale8 || page.format() == QImage::Format_Mono;
}

PaneRaster::~PaneRaster() {
    m_bandsDone.acquire(std::exchange(m_prepared.pending, 0));
}

void PaneRaster::growImage(const QRect& part) {
    // Grown only, so that the partial repaints between whole ones reuse the one buffer.
    if (m_image.width() < part.width() || m_image.height() < part.height())
        m_image = QImage(std::max(m_image.width(), part.width()),
                         std::max(m_image.height(), part.height()), QImage::Format_RGB32);
    m_bits = m_image.bits();
    m_stride = m_image.bytesPerLine();
}

bool PaneRaster::finishPrepared(const QImage& page, double zoom, QPointF origin,
                                const QRect& part) {
    if (m_prepared.page.isNull())
        return false;
    m_bandsDone.acquire(std::exchange(m_prepared.pending, 0));
    const bool same = page.cacheKey() == m_prepared.page.cacheKey() && zoom == m_prepared.zoom &&
                      origin == m_prepared.origin && part == m_prepared.part;
    m_prepared.page = QImage();
    return same;
}

const QImage& PaneRaster::render(const QImage& page, double zoom, QPointF origin,
                                 const QRect& part) {
    if (finishPrepared(page, zoom, origin, part))
        return m_image;
    if (part.isEmpty() || !renders(page) || zoom <= 0)
        return m_image;
    growImage(part);
    if (zoom >= 1)
        enlarge(page, zoom, origin, part);
    else
        reduce(page, zoom, origin, part);
    return m_image;
}

void PaneRaster::prepare(const QImage& page, double zoom, QPointF origin, const QRect& part) {
    finishPrepared(page, zoom, origin, part);
    if (part.isEmpty() || !renders(page) || !(zoom > 0 && zoom < 1))
        return;
    growImage(part);
    const int bands = setUpReduction(page, zoom, origin, part);
    if (bands == 1)
        return;
    // The page is held, so that its pixels stay while the bands read them.
    m_prepared = {page, zoom, origin, part, bands};
    for (int b = 0; b < bands; ++b)
        bandPool().start([this, b, bands] {
            reduceBand(m_prepared.page, m_prepared.part.height(), b, bands);
            m_bandsDone.release();
        });
}

const uint8_t* PaneRaster::levels(const QImage& page, int y, int x0, int n, uint8_t* buffer) {
    if (page.format() == QImage::Format_Grayscale8)
        return page.constScanLine(y) + x0;
    monoToGrey(page.constScanLine(y), x0, buffer, n);
    return buffer;
}

void PaneRaster::enlarge(const QImage& page, double zoom, QPointF origin, const QRect& part) {
    const int w = part.width();
    const int x0 = std::clamp(nearestSource(origin.x(), zoom, part.left()), 0, page.width() - 1);
    m_map.resize(size_t(w));
    for (int i = 0; i < w; ++i)
        m_map[i] =
            std::clamp(nearestSource(origin.x(), zoom, part.left() + i), x0, page.width() - 1) - x0;
    const int n = m_map[w - 1] + 1;
    // Columns step by one page pixel or none; ending one apart from where they start, they all
    // step by one.
    const bool oneToOne = n == w;
    m_levels.resize(size_t(n));
    int lastY = -1;
    for (int r = 0; r < part.height(); ++r) {
        const int y =
            std::clamp(nearestSource(origin.y(), zoom, part.top() + r), 0, page.height() - 1);
        if (y == lastY) {
            std::memcpy(row(r), row(r - 1), size_t(w) * sizeof(uint32_t));
            continue;
        }
        const uint8_t* src = levels(page, y, x0, n, m_levels.data());
        if (oneToOne)
            greyToRgb32(src, row(r), w);
        else
            greyToRgb32Mapped(src, m_map.data(), row(r), w);
        lastY = y;
    }
}

int PaneRaster::setUpReduction(const QImage& page, double zoom, QPointF origin, const QRect& part) {
    areaTaps(origin.x(), zoom, part.left(), part.left() + part.width(), page.width(), m_tapsX);
    areaTaps(origin.y(), zoom, part.top(), part.top() + part.height(), page.height(), m_tapsY);
    // A page far larger than the caches takes its memory's time to read: bands of pane rows on
    // threads of their own read it together. Smaller ones cost less on one thread than the
    // hand-offs would.
    const double read = double(m_tapsX.end - m_tapsX.begin) * (m_tapsY.end - m_tapsY.begin);
    const int bands = read < BandPixels ? 1 : std::clamp(bandThreads(), 1, part.height());
    // Fours of columns where this processor has a form for them and the page is read from the
    // caches, whose speed the per-column form's arithmetic keeps it from; the bands of a page
    // read from memory take the memory's time either way (measured: no faster by fours).
    m_byQuads = false;
    if (bands == 1 && page.format() == QImage::Format_Grayscale8 && quadForms().size() > 1) {
        quadTaps(origin.x(), origin.y(), zoom, part.left(), part.left() + part.width(), part.top(),
                 part.top() + part.height(), page.width(), page.height(), m_quad);
        m_byQuads = m_quad.usable;
    }
    if (int(m_bands.size()) < bands)
        m_bands.resize(size_t(bands));
    return bands;
}

void PaneRaster::reduce(const QImage& page, double zoom, QPointF origin, const QRect& part) {
    const int bands = setUpReduction(page, zoom, origin, part);
    if (bands == 1) {
        // A page met for the first time has just been written, by a board or a camera's stream,
        // and lies in memory; one painted again was read into the caches by the paint before.
        const bool fresh = page.cacheKey() != m_lastReduced;
        m_lastReduced = page.cacheKey();
        reduceRows(page, 0, part.height(), m_bands[0], fresh);
        return;
    }
    runBands(bands, [&](int b) { reduceBand(page, part.height(), b, bands); });
}

void PaneRaster::reduceBand(const QImage& page, int rows, int b, int bands) {
    reduceRows(page, rows * b / bands, rows * (b + 1) / bands, m_bands[b], false);
}

void PaneRaster::reduceRows(const QImage& page, int r0, int r1, Band& band, bool fetchAhead) {
    if (m_byQuads)
        return reduceQuadRows(page, r0, r1, band, fetchAhead);
    const int x0 = m_tapsX.begin;
    const int n = m_tapsX.end - x0;
    // Room for the last pixels' taps beyond the page, which weigh nothing but are read.
    band.sum.resize(size_t(n + m_tapsX.width));
    // One buffer of levels for each page row a pane row may read, made before any is handed out.
    if (page.format() == QImage::Format_Mono)
        band.levels.resize(size_t(m_tapsY.width) * size_t(n));
    for (int r = r0; r < r1; ++r) {
        band.rows.clear();
        band.weights.clear();
        forEachPageRow(r, [&](int y, int16_t weight) {
            uint8_t* buffer = band.levels.data() + band.rows.size() * size_t(n);
            band.rows.push_back(levels(page, y, x0, n, buffer));
            band.weights.push_back(weight);
        });
        band.ahead.clear();
        // A binarized page's rows are its levels only once unpacked.
        if (fetchAhead && r + 1 < r1 && page.format() == QImage::Format_Grayscale8)
            forEachPageRow(
                r + 1, [&](int y, int16_t) { band.ahead.push_back(page.constScanLine(y) + x0); });
        // On one thread, pages that have just arrived are read from memory, each row too short
        // for the processor's own prefetch to get going: the next pane row's page rows are
        // fetched a stretch at a time, behind the stretch of this one's that is summed.
        const int stretch = band.ahead.empty() ? n : AheadStretch;
        for (int c0 = 0; c0 < n; c0 += stretch) {
            const int c1 = std::min(n, c0 + stretch);
            weightRows(band.rows.data(), band.weights.data(), int(band.rows.size()),
                       band.sum.data(), c0, c1);
            for (const uint8_t* ahead : band.ahead)
                for (int x = c0; x < c1; x += CacheLine)
                    __builtin_prefetch(ahead + x);
        }
        reduceRow(band.sum.data(), x0, m_tapsX, row(r));
    }
}

void PaneRaster::reduceQuadRows(const QImage& page, int r0, int r1, Band& band, bool fetchAhead) {
    const QuadRowForm form = quadForms().front().row;
    const auto pageRows = [&](int r, std::vector<const uint8_t*>& rows) {
        rows.clear();
        for (int k = 0; k < m_quad.rowCount[size_t(r)]; ++k)
            rows.push_back(page.constScanLine(m_quad.firstRow[size_t(r)] + k) + m_quad.begin);
    };
    band.ahead.clear();
    for (int r = r0; r < r1; ++r) {
        pageRows(r, band.rows);
        if (fetchAhead && r + 1 < r1)
            pageRows(r + 1, band.ahead);
        form(band.rows.data(), m_quad.weightsOfRow(r), int(band.rows.size()), band.ahead.data(),
             int(band.ahead.size()), m_quad, m_quad.rowScale[size_t(r)], band.quad, row(r));
    }
}

}  // namespace yol
