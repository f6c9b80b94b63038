// Display pane component; see YolDisplayEx.h.
#include "YolDisplayEx.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "YolError.h"
#include "YolImage.h"

namespace yol {

namespace {
int levelAt(const QImage& page, int x, int y) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}
}  // namespace

QRectF visibleSource(QSize image, double zoom, QRectF paneArea) {
    if (zoom <= 0 || image.isEmpty())
        return {};
    const QRectF shown(0, 0, image.width() * zoom, image.height() * zoom);
    const QRectF visible = shown.intersected(paneArea);
    if (visible.isEmpty())
        return {};
    return {visible.x() / zoom, visible.y() / zoom, visible.width() / zoom,
            visible.height() / zoom};
}

QPolygonF aScopeTrace(const QImage& page, double zoom, QSize pane) {
    QPolygonF trace;
    if (page.isNull() || zoom <= 0 || pane.isEmpty())
        return trace;
    const int row = page.height() / 2;
    const int shownWidth = int(std::min<double>(pane.width(), std::ceil(page.width() * zoom)));
    const double bottom = pane.height() - 1;
    trace.reserve(shownWidth);
    for (int x = 0; x < shownWidth; ++x) {
        const int source = std::min(page.width() - 1, int(x / zoom));
        trace.append(QPointF(x + 0.5, bottom - levelAt(page, source, row) * bottom / 255.0));
    }
    return trace;
}

double aScopeRowY(const QImage& page, double zoom) {
    return (page.height() / 2 + 0.5) * zoom;
}

}  // namespace yol

YolDisplayEx::YolDisplayEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void YolDisplayEx::Zoom(double factor) {
    if (!std::isfinite(factor))
        throw YolError(yol::err::ArgumentOutOfRange);
    zoom_ = factor;
}

void YolDisplayEx::AScope(int32_t on) {
    if (on != 0 && on != 1)
        throw YolError(yol::err::ArgumentOutOfRange);
    aScope_ = on;
}

void YolDisplayEx::Init() {
    shown_ = QImage();
    update();
}

void YolDisplayEx::ShowImage(YolImage& image) {
    // A shallow copy: the board writes its next frame elsewhere while this one is shown.
    shown_ = image.selectedPage();
    update();
}

void YolDisplayEx::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF area = event->rect();
    const QRectF source = yol::visibleSource(shown_.size(), zoom_, area);
    if (source.isEmpty()) {
        painter.fillRect(area, backgroundColor());
    } else {
        const QRectF target(source.x() * zoom_, source.y() * zoom_, source.width() * zoom_,
                            source.height() * zoom_);
        painter.setClipRegion(QRegion(area.toAlignedRect()).subtracted(target.toAlignedRect()));
        painter.fillRect(area, backgroundColor());
        painter.setClipping(false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
        painter.drawImage(target, shown_, source);
    }
    if (aScope_ == 1)
        drawAScope(painter);
}

void YolDisplayEx::drawAScope(QPainter& painter) const {
    if (shown_.isNull() || zoom_ <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor marker = traceColor();
    marker.setAlpha(110);
    painter.setPen(QPen(marker, 0));
    const double rowY = yol::aScopeRowY(shown_, zoom_);
    const double shownWidth = std::min<double>(width(), shown_.width() * zoom_);
    painter.drawLine(QPointF(0, rowY), QPointF(shownWidth, rowY));
    painter.setPen(QPen(traceColor(), 0));
    painter.drawPolyline(yol::aScopeTrace(shown_, zoom_, size()));
}
