// Twips (1/1440 inch), the layout unit, converted to pixels with the screen's logical DPI.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

struct TwipsPerPixel {
    double x;
    double y;
};

// From the widget's screen, or the primary screen when there is no widget.
TwipsPerPixel twipsPerPixel(const QWidget* w = nullptr);

// Each value rounded to the nearest pixel.
QRect twipsToPixels(double left, double top, double width, double height, TwipsPerPixel factors);
QSize twipsToPixels(double width, double height, TwipsPerPixel factors);

// Sets a child's geometry, given in twips relative to its parent.
void placeInTwips(QWidget* widget, double left, double top, double width, double height);
