// The four panes as one 2 x 2 grid: layout from the window's outer size, one shared zoom, one
// A-scope switch. Pane 1 is the reference: its values are set first and copied to the others.
#pragma once

#include <QSizeF>
#include <array>

#include "Twips.h"

class QPushButton;
class YolDisplayEx;
class YolImage;

namespace yol {

using Panes = std::array<YolDisplayEx*, 4>;

struct ZoomButtons {
    QPushButton* minus;
    QPushButton* plus;
};

inline constexpr double ZoomStep = 0.5;

// `outer` is the window's outer size (frame and caption included), in twips.
void layoutPanes(const Panes& panes, QSizeF outer, TwipsPerPixel factors);

void zoomOne(const Panes& panes, ZoomButtons buttons);
// Fits image 1 into pane 1; changes nothing while the image has no size.
void zoomFull(const Panes& panes, ZoomButtons buttons, const YolImage& image,
              TwipsPerPixel factors);
void zoomMinus(const Panes& panes, ZoomButtons buttons);
void zoomPlus(const Panes& panes, ZoomButtons buttons);
void setAScope(const Panes& panes, bool checked);
// Board `board`'s binarization level on the A-scope of the panes of its two channels; -1 for none.
void setBoardLevel(const Panes& panes, int board, int level);

// The fit factor of Full: the smaller of the two axes' ratios, fy on a tie.
double fitFactor(QSizeF panePixels, QSize image);

}  // namespace yol
