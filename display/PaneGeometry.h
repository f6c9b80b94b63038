// A pane's position and size in twips, single precision, as every control of the window has them.
// Setting rounds to whole pixels; reading gives back what the pane really got.
#pragma once

#include "Twips.h"

class QWidget;

namespace yol {

struct PaneTwips {
    float left;
    float top;
    float width;
    float height;
};

PaneTwips paneTwips(const QWidget* pane, TwipsPerPixel factors);
void setPaneLeft(QWidget* pane, float twips, TwipsPerPixel factors);
void setPaneTop(QWidget* pane, float twips, TwipsPerPixel factors);
// A size of zero or less gives an empty pane.
void setPaneWidth(QWidget* pane, float twips, TwipsPerPixel factors);
void setPaneHeight(QWidget* pane, float twips, TwipsPerPixel factors);

}  // namespace yol
