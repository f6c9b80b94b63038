// Pane layout, zoom and A-scope; see PaneCommands.h.
#include "PaneCommands.h"

#include <QPushButton>

#include "PaneGeometry.h"
#include "YolDisplayEx.h"
#include "YolImage.h"

namespace yol {
namespace {

// Room the window keeps beside and below the grid, and between panes, in twips.
constexpr float RightAllowance = 200;
constexpr float BottomAllowance = 500;
constexpr float Gap = 50;

// Reads the zoom back from pane 1 instead of taking a factor, so the other three get exactly what
// pane 1 reports.
void copyZoomFromFirst(const Panes& panes) {
    for (int i = 1; i < 4; ++i)
        panes[i]->Zoom(panes[0]->Zoom());
}

// Minus needs more than one step left: at 1.0 it is on and leads to 0.5, where it goes off before
// zero can be reached. Plus is still on at exactly 10, so stepping ends at 10.5.
void enableSteps(ZoomButtons buttons, double factor) {
    buttons.minus->setEnabled(factor > ZoomStep);
    buttons.plus->setEnabled(factor <= 10);
}

}  // namespace

// Pane 1 must be sized first: p1() reads its geometry anew at each call, so the others follow its
// rounded size. With 15 twips per pixel, an outer width of 10000 and pane 1 at left 120, the width
// is (10000 - 120 - 200) / 2 = 4840, which becomes 323 pixels or 4845 twips; pane 2 then starts at
// 4845 + 120 + 50 = 5015. Pane 1's own position stays as it is.
void layoutPanes(const Panes& panes, QSizeF outer, TwipsPerPixel f) {
    YolDisplayEx* first = panes[0];
    const auto p1 = [&] { return paneTwips(first, f); };
    setPaneWidth(first, (float(outer.width()) - p1().left - RightAllowance) / 2, f);
    setPaneHeight(first, (float(outer.height()) - p1().top - BottomAllowance) / 2, f);

    setPaneWidth(panes[1], p1().width, f);
    setPaneHeight(panes[1], p1().height, f);
    setPaneLeft(panes[1], p1().width + p1().left + Gap, f);

    setPaneWidth(panes[2], p1().width, f);
    setPaneHeight(panes[2], p1().height, f);
    setPaneTop(panes[2], p1().height + p1().top + Gap, f);

    setPaneWidth(panes[3], p1().width, f);
    setPaneHeight(panes[3], p1().height, f);
    setPaneLeft(panes[3], p1().width + p1().left + Gap, f);
    setPaneTop(panes[3], p1().height + p1().top + Gap, f);
}

void zoomOne(const Panes& panes, ZoomButtons buttons) {
    for (YolDisplayEx* pane : panes)
        pane->Zoom(1.0);
    buttons.plus->setEnabled(true);
    buttons.minus->setEnabled(true);
}

// A 400 x 300 pane and a 1600 x 1000 image give 0.25 and 0.3; 0.25 wins, as 0.3 would cut off the
// width. The image must have a size, since both sides are divisors.
double fitFactor(QSizeF panePixels, QSize image) {
    const double fx = panePixels.width() / image.width();
    const double fy = panePixels.height() / image.height();
    return fx < fy ? fx : fy;
}

void zoomFull(const Panes& panes, ZoomButtons buttons, const YolImage& image, TwipsPerPixel f) {
    if (image.ImageWidth() <= 0 || image.ImageHeight() <= 0)
        return;
    const PaneTwips p1 = paneTwips(panes[0], f);
    // The fit works in pixels, so the twips are divided back first.
    const double factor = fitFactor(QSizeF(p1.width / f.x, p1.height / f.y),
                                    QSize(image.ImageWidth(), image.ImageHeight()));
    for (YolDisplayEx* pane : panes)
        pane->Zoom(factor);
    // A fit is seldom a whole step: 0.25 turns minus off, and the next plus leads to 0.75.
    enableSteps(buttons, panes[0]->Zoom());
}

// Has no lower limit of its own; the disabled minus button is what stops the steps.
void zoomMinus(const Panes& panes, ZoomButtons buttons) {
    panes[0]->Zoom(panes[0]->Zoom() - ZoomStep);
    copyZoomFromFirst(panes);
    buttons.minus->setEnabled(panes[0]->Zoom() > ZoomStep);
    buttons.plus->setEnabled(true);
}

void zoomPlus(const Panes& panes, ZoomButtons buttons) {
    panes[0]->Zoom(panes[0]->Zoom() + ZoomStep);
    copyZoomFromFirst(panes);
    buttons.plus->setEnabled(panes[0]->Zoom() <= 10);
    buttons.minus->setEnabled(true);
}

void setAScope(const Panes& panes, bool checked) {
    for (YolDisplayEx* pane : panes)
        pane->AScope(checked ? 1 : 0);
}

// Board 0 owns panes 0 and 1, board 1 owns 2 and 3; any other number would index past the array.
void setBoardLevel(const Panes& panes, int board, int level) {
    panes[2 * board]->SetLevelLine(level);
    panes[2 * board + 1]->SetLevelLine(level);
}

}  // namespace yol
