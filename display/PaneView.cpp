// The inspection view's maths; see PaneView.h.
#include "PaneView.h"

#include "PaneRaster.h"

#include <algorithm>
#include <cmath>

namespace yol {
namespace {

// How far the view may move along one axis. A fit computed in floating point may leave the page a
// hair longer than the pane: that is no room to move, and "Full" must stay exactly at 0.
double room(int pageLength, int paneLength, double zoom) {
    const double free = pageLength - paneLength / zoom;
    return free > 1e-9 ? free : 0.0;
}

// Along one axis, the page pixel that pane pixel `p` shows: enlarged, the very one the pane draws
// there; reduced, the one under the pane pixel's centre, of the several it averages, or where the
// page ends inside the pane pixel, the one in the middle of the part of it on the page, which the
// pane draws all the same.
int shownIndex(double origin, double zoom, int p, int length) {
    if (zoom >= 1)
        return nearestSource(origin, zoom, p);
    const int centre = int(std::floor(origin + (p + 0.5) / zoom));
    if (centre >= 0 && centre < length)
        return centre;
    const double from = std::max(origin + p / zoom, 0.0);
    const double to = std::min(origin + (p + 1) / zoom, double(length));
    if (!(from < to))
        return centre;
    return std::clamp(int(std::floor((from + to) / 2)), 0, length - 1);
}

}  // namespace

QPointF pagePointAt(QPointF panePoint, double zoom, QPointF origin) {
    return origin + panePoint / zoom;
}

std::optional<QPoint> pagePixelAt(QPoint panePixel, double zoom, QPointF origin, QSize page) {
    if (zoom <= 0 || page.isEmpty())
        return std::nullopt;
    const QPoint pixel(shownIndex(origin.x(), zoom, panePixel.x(), page.width()),
                       shownIndex(origin.y(), zoom, panePixel.y(), page.height()));
    if (!QRect(QPoint(), page).contains(pixel))
        return std::nullopt;
    return pixel;
}

QPointF limitedOrigin(QPointF origin, double zoom, QSize pane, QSize page) {
    if (zoom <= 0)
        return {};
    // A point kept from a view of zoom 0 is no point; kept, it would hold the view off the page.
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double x = std::clamp(finite(origin.x()), 0.0, room(page.width(), pane.width(), zoom));
    const double y = std::clamp(finite(origin.y()), 0.0, room(page.height(), pane.height(), zoom));
    return {x, y};
}

QPointF originKeeping(QPointF pagePoint, QPointF panePoint, double zoom, QSize pane, QSize page) {
    if (zoom <= 0)
        return {};
    return limitedOrigin(pagePoint - panePoint / zoom, zoom, pane, page);
}

bool isClick(QPointF press, QPointF release) {
    const QPointF d = release - press;
    return QPointF::dotProduct(d, d) <= ClickDistance * ClickDistance;
}

int readoutValue(const QImage& page, QPoint pixel) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(pixel);
    return page.constScanLine(pixel.y())[pixel.x()];
}

QString readoutText(int channel, QPoint pixel, int value) {
    return QStringLiteral("ch%1 x=%2 y=%3 v=%4")
        .arg(channel)
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(value);
}

}  // namespace yol
