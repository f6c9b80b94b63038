// Number texts shown to the user: plain decimal, sign-place text, capture times, rounding.
#pragma once

#include <QString>
#include <QtGlobal>

// Digits with a leading minus for negative values, nothing before others.
QString plainDecimal(qint64 value);

// A blank in the sign's place unless negative, "." as the decimal mark, no 0 before the "."
// below 1, no trailing zeros: 5 -> " 5", 0.5 -> " .5", -0.25 -> "-.25".
QString signPlaceText(double value);

// Milliseconds with two decimals and the unit: 12.3456 -> "12.35ms".
QString grabTimeText(double ms);

// Nearest integer, ties to the even one: 5.5 -> 6, 4.5 -> 4, -2.5 -> -2.
int roundHalfEven(double value);
