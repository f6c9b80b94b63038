// Pane geometry in twips; see PaneGeometry.h.
#include "PaneGeometry.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace yol {
namespace {
// Rounds to the nearest pixel, halves away from zero: 4840 twips at 15 per pixel is 322.67, so
// 323.
int toPixels(float twips, double factor) {
    return int(std::lround(double(twips) / factor));
}
}  // namespace

PaneTwips paneTwips(const QWidget* pane, TwipsPerPixel f) {
    const QRect g = pane->geometry();
    return {float(g.x() * f.x), float(g.y() * f.y), float(g.width() * f.x),
            float(g.height() * f.y)};
}

// QWidget::move takes both coordinates, so the one not being set is passed back unchanged; the
// size setters do likewise.
void setPaneLeft(QWidget* pane, float twips, TwipsPerPixel f) {
    pane->move(toPixels(twips, f.x), pane->y());
}

void setPaneTop(QWidget* pane, float twips, TwipsPerPixel f) {
    pane->move(pane->x(), toPixels(twips, f.y));
}

// A window smaller than the layout's allowances yields a negative width, which is held at 0 here.
void setPaneWidth(QWidget* pane, float twips, TwipsPerPixel f) {
    pane->resize(std::max(0, toPixels(twips, f.x)), pane->height());
}

void setPaneHeight(QWidget* pane, float twips, TwipsPerPixel f) {
    pane->resize(pane->width(), std::max(0, toPixels(twips, f.y)));
}

}  // namespace yol
