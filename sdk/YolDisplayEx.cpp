// Display pane component; see YolDisplayEx.h.
#include "YolDisplayEx.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "PaneRaster.h"
#include "YolError.h"
#include "YolImage.h"

namespace yol {

namespace {
// Fills `area` less `inner` (a part of it, or empty) with `color`: at most four rectangles.
void fillAround(QPainter& painter, const QRect& area, const QRect& inner, const QColor& color) {
    if (inner.isEmpty()) {
        painter.fillRect(area, color);
        return;
    }
    const QRect bands[] = {
        QRect(QPoint(area.left(), area.top()), QPoint(area.right(), inner.top() - 1)),
        QRect(QPoint(area.left(), inner.bottom() + 1), QPoint(area.right(), area.bottom())),
        QRect(QPoint(area.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(area.right(), inner.bottom()))};
    for (const QRect& band : bands)
        if (!band.isEmpty())
            painter.fillRect(band, color);
}

int levelAt(const QImage& page, int x, int y) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}
}  // namespace

QRectF visibleSource(QSize image, double zoom, QRectF paneArea, QPointF origin) {
    if (zoom <= 0 || image.isEmpty())
        return {};
    const QRectF shown(-origin * zoom, QSizeF(image) * zoom);
    const QRectF visible = shown.intersected(paneArea);
    if (visible.isEmpty())
        return {};
    return {origin + visible.topLeft() / zoom, visible.size() / zoom};
}

int aScopeRowOf(const QImage& page, int row) {
    return row >= 0 && row < page.height() ? row : page.height() / 2;
}

double traceY(double level, int paneHeight) {
    const double bottom = paneHeight - 1;
    return bottom - level * bottom / 255.0;
}

QPolygonF aScopeTrace(const QImage& page, double zoom, QSize pane, QPointF origin, int row) {
    QPolygonF trace;
    if (page.isNull() || zoom <= 0 || pane.isEmpty())
        return trace;
    const int sampled = aScopeRowOf(page, row);
    // Over the very columns the pane draws the page in, so that the trace ends where the page does.
    const auto [first, end] = shownSpan(origin.x(), zoom, page.width(), pane.width());
    trace.reserve(end - first);
    for (int x = first; x < end; ++x) {
        const int source = std::clamp(int(std::floor(origin.x() + x / zoom)), 0, page.width() - 1);
        trace.append(QPointF(x + 0.5, traceY(levelAt(page, source, sampled), pane.height())));
    }
    return trace;
}

QRect coveredPixels(const QRectF& target) {
    const QPoint topLeft(int(std::ceil(target.left())), int(std::ceil(target.top())));
    const QPoint end(int(std::floor(target.right())), int(std::floor(target.bottom())));
    return QRect(topLeft, end - QPoint(1, 1));
}

double aScopeRowY(const QImage& page, double zoom, QPointF origin, int row) {
    return (aScopeRowOf(page, row) + 0.5 - origin.y()) * zoom;
}

QRect recordingMarkRect(QSize pane) {
    constexpr int Diameter = 12;
    constexpr int Margin = 6;
    return {pane.width() - Margin - Diameter, Margin, Diameter, Diameter};
}

}  // namespace yol

YolDisplayEx::YolDisplayEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void YolDisplayEx::Zoom(double factor) {
    if (!std::isfinite(factor))
        throw YolError(yol::err::ArgumentOutOfRange);
    m_zoom = factor;
}

void YolDisplayEx::AScope(int32_t on) {
    if (on != 0 && on != 1)
        throw YolError(yol::err::ArgumentOutOfRange);
    m_aScope = on;
}

void YolDisplayEx::SetViewOrigin(QPointF origin) {
    if (origin == m_origin)
        return;
    m_origin = origin;
    update();
}

void YolDisplayEx::SetAScopeRow(int row) {
    if (row == m_aScopeRow)
        return;
    m_aScopeRow = row;
    if (m_aScope == 1)
        update();
}

void YolDisplayEx::SetLevelLine(int level) {
    if (level == m_levelLine)
        return;
    m_levelLine = level;
    if (m_aScope == 1)
        update();
}

void YolDisplayEx::Init() {
    m_shown = QImage();
    m_shownFrame = {};
    update();
}

void YolDisplayEx::ShowImage(YolImage& image) {
    // A shallow copy: the board writes its next frame elsewhere while this one is shown.
    m_shown = image.selectedPage();
    m_shownFrame = image.frameInfo(image.PageIndex());
    const QRect shown = yol::shownPixels(m_shown.size(), m_zoom, m_origin, size());
    // A large page's reduction starts now, on threads of its own, and runs beside the other
    // panes' and the rest of the tick; the paint then only waits for it.
    if (isVisible() && !window()->isMinimized() && devicePixelRatioF() == 1)
        m_raster.prepare(m_shown, m_zoom, m_origin, shown);
    updateForFrame(shown);
}

void YolDisplayEx::updateForFrame(const QRect& shown) {
    // A frame changes only the pane pixels it covers and those the one before covered: the
    // background around a page smaller than the pane stays as painted, and is neither painted nor
    // sent to the screen again. The A-scope's trace crosses it, and settings changed since the last
    // paint are the whole pane's, so those repaint all of it.
    const bool settled = m_aScope == 0 && m_paintedAScope == 0 && m_zoom == m_paintedZoom &&
                         m_origin == m_paintedOrigin;
    if (settled)
        update(shown | m_frameArea);
    else
        update();
    m_frameArea = shown;
}

void YolDisplayEx::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (drawsInPanePixels(painter))
        drawInPanePixels(painter, area);
    else
        drawThroughPainter(painter, area);
    if (m_aScope == 1) {
        drawAScope(painter);
        drawLevelLine(painter);
    }
    followSettingsEverywhere(event->region());
    drawRecordingMark(painter);
}

bool YolDisplayEx::drawsInPanePixels(const QPainter& painter) const {
    // On the screen (and into images) the pane's pixels are the device's: the page is brought to
    // them here, by the pane's own kernels, and blitted one to one.
    return painter.paintEngine()->type() == QPaintEngine::Raster &&
           painter.deviceTransform().type() <= QTransform::TxTranslate &&
           (m_shown.isNull() || yol::PaneRaster::renders(m_shown));
}

void YolDisplayEx::drawInPanePixels(QPainter& painter, const QRect& area) {
    const QRect shown = yol::shownPixels(m_shown.size(), m_zoom, m_origin, size()) & area;
    yol::fillAround(painter, area, shown, backgroundColor());
    if (shown.isEmpty())
        return;
    const QImage& pixels = m_raster.render(m_shown, m_zoom, m_origin, shown);
    painter.drawImage(shown.topLeft(), pixels, QRect(QPoint(), shown.size()));
}

void YolDisplayEx::drawThroughPainter(QPainter& painter, const QRect& area) const {
    // Elsewhere (a device that scales, such as a high-density screen or a printer) the page goes to
    // the painter as it is, and the device scales it at its own resolution. Only the part under the
    // area is handed over.
    const QRectF source = yol::visibleSource(m_shown.size(), m_zoom, area, m_origin);
    const QRectF target((source.topLeft() - m_origin) * m_zoom, source.size() * m_zoom);
    yol::fillAround(painter, area, yol::coveredPixels(target) & area, backgroundColor());
    if (!source.isEmpty())
        drawPage(painter, target, source);
}

void YolDisplayEx::drawPage(QPainter& painter, const QRectF& target, const QRectF& source) const {
    if (m_zoom <= 1.0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
        painter.drawImage(target, m_shown, source);
        return;
    }
    const QRect part = source.toAlignedRect() & m_shown.rect();
    const QImage piece = m_shown.copy(part).convertToFormat(QImage::Format_RGB32);
    painter.drawImage(target, piece, source.translated(-part.topLeft()));
}

void YolDisplayEx::followSettingsEverywhere(const QRegion& painted) {
    // A repaint of part of the pane after the zoom or the A-scope changed would leave the rest
    // showing the earlier settings; the whole pane follows instead.
    const bool changed =
        m_zoom != m_paintedZoom || m_aScope != m_paintedAScope || m_origin != m_paintedOrigin;
    m_paintedZoom = m_zoom;
    m_paintedAScope = m_aScope;
    m_paintedOrigin = m_origin;
    if (changed && !QRegion(rect()).subtracted(painted).isEmpty())
        update();
}

void YolDisplayEx::drawAScope(QPainter& painter) const {
    if (m_shown.isNull() || m_zoom <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor marker = traceColor();
    marker.setAlpha(110);
    painter.setPen(QPen(marker, 0));
    const double rowY = yol::aScopeRowY(m_shown, m_zoom, m_origin, m_aScopeRow);
    // From the first to the last shown pixel's centre: an aliased line lights both end pixels, so
    // ending at the image's right edge would mark one pixel of the background beside it.
    const double shownWidth = shownPaneWidth();
    painter.drawLine(QPointF(0.5, rowY), QPointF(shownWidth - 0.5, rowY));
    painter.setPen(QPen(traceColor(), 0));
    painter.drawPolyline(yol::aScopeTrace(m_shown, m_zoom, size(), m_origin, m_aScopeRow));
}

void YolDisplayEx::drawLevelLine(QPainter& painter) const {
    if (m_shown.isNull() || m_zoom <= 0 || m_levelLine < 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(levelLineColor(), 0, Qt::DashLine);
    painter.setPen(pen);
    const double y = std::round(yol::traceY(m_levelLine, height())) + 0.5;
    painter.drawLine(QPointF(0.5, y), QPointF(shownPaneWidth() - 0.5, y));
}

double YolDisplayEx::shownPaneWidth() const {
    return std::clamp<double>((m_shown.width() - m_origin.x()) * m_zoom, 0, width());
}

void YolDisplayEx::SetRecordingMark(bool on) {
    if (on == m_recordingMark)
        return;
    m_recordingMark = on;
    update(yol::recordingMarkRect(size()).adjusted(-1, -1, 1, 1));
}

void YolDisplayEx::drawRecordingMark(QPainter& painter) const {
    if (!m_recordingMark)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(recordingMarkColor());
    painter.drawEllipse(yol::recordingMarkRect(size()));
    painter.restore();
}
