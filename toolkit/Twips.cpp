// Twips to pixels.
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

int toPixels(double twips, double factor) {
    // Ties round away from zero: at factor 15, 100 twips give 6.67, so 7 pixels.
    return static_cast<int>(std::lround(twips / factor));
}

}  // namespace

TwipsPerPixel twipsPerPixel(const QWidget* w) {
    const QScreen* screen = w != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    // At 96 logical DPI this is 1440 / 96 = 15 twips per pixel.
    return {kTwipsPerInch / screen->logicalDotsPerInchX(),
            kTwipsPerInch / screen->logicalDotsPerInchY()};
}

QRect twipsToPixels(double left, double top, double width, double height, TwipsPerPixel factors) {
    // Size is rounded apart from position, so edges can shift: at factor 15, left 22 and width 22
    // end at pixel 2, though 44 twips round to 3.
    return {toPixels(left, factors.x), toPixels(top, factors.y), toPixels(width, factors.x),
            toPixels(height, factors.y)};
}

QSize twipsToPixels(double width, double height, TwipsPerPixel factors) {
    return {toPixels(width, factors.x), toPixels(height, factors.y)};
}

void placeInTwips(QWidget* widget, double left, double top, double width, double height) {
    // Factors are read at call time; a later DPI change needs another call.
    widget->setGeometry(twipsToPixels(left, top, width, height, twipsPerPixel(widget)));
}
