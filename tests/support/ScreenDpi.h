// Layout rows worked out in pixels of 15 twips hold only on a screen of 96 logical dots per inch.
#pragma once

#include <QTest>
#include <QWidget>

#include "Twips.h"

inline bool screenHasFifteenTwipsAPixel() {
    QWidget probe;
    return twipsPerPixel(&probe).x == 15.0 && twipsPerPixel(&probe).y == 15.0;
}

// Skips the calling test function (or the whole suite from initTestCase) on any other screen.
#define YOL_REQUIRE_96_DPI()                                                      \
    do {                                                                          \
        if (!screenHasFifteenTwipsAPixel())                                       \
            QSKIP("needs a screen of 96 logical dots per inch (QT_FONT_DPI=96)"); \
    } while (false)
