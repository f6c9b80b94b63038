// The inspection view's maths: pane pixels to page pixels, the pan's range, the point a zoom or a
// drag keeps in place, what a press and release make, and the pixel readout's text.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>

namespace yol {

// The farthest a press may lie from its release for the two to be a click rather than a drag.
inline constexpr double ClickDistance = 3;

// The page point under the pane point `panePoint` (pane point p shows origin + p / zoom).
QPointF pagePointAt(QPointF panePoint, double zoom, QPointF origin);
// The page pixel shown by the pane pixel `panePixel`: the one the pane draws there when enlarged,
// the one under its centre when reduced; none outside the page or while nothing is shown.
std::optional<QPoint> pagePixelAt(QPoint panePixel, double zoom, QPointF origin, QSize page);

// `origin` brought into the pan's range: 0 <= x <= max(0, W - pane width / zoom), likewise y, so
// that the page's last column and row reach the pane's right and bottom edges and no further.
QPointF limitedOrigin(QPointF origin, double zoom, QSize pane, QSize page);
// The origin, within the pan's range, that puts `pagePoint` under `panePoint` at `zoom`.
QPointF originKeeping(QPointF pagePoint, QPointF panePoint, double zoom, QSize pane, QSize page);

// Whether a release at `release` after a press at `press` is a click rather than a drag.
bool isClick(QPointF press, QPointF release);

// The pixel's value as the readout gives it: its level, or 0 and 1 in a binarized page.
int readoutValue(const QImage& page, QPoint pixel);
// "ch{k} x={x} y={y} v={v}" for channel k.
QString readoutText(int channel, QPoint pixel, int value);

}  // namespace yol
