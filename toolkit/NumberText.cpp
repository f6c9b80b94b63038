// Number texts shown to the user.
#include "NumberText.h"

#include <cmath>

namespace {

constexpr int kSignificantDigits = 15;
// Values needing more decimals than this may keep the exponent form.
constexpr int kMaxPlainDecimals = 6;

// Rewrites "d.ddde±x" (as QString::number gives it) without the exponent.
QString withoutExponent(const QString& scientific) {
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    const int exponent = scientific.mid(e + 1).toInt();
    digits.remove(QLatin1Char('.'));
    const int pointAt = 1 + exponent;  // position of the decimal mark within digits
    if (pointAt <= 0) {
        return QStringLiteral("0.") + QString(-pointAt, QLatin1Char('0')) + digits;
    }
    if (pointAt >= digits.size()) {
        return digits + QString(pointAt - digits.size(), QLatin1Char('0'));
    }
    return digits.left(pointAt) + QLatin1Char('.') + digits.mid(pointAt);
}

qsizetype decimalCount(const QString& text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : text.size() - point - 1;
}

// The magnitude in at most 15 significant digits, without trailing zeros.
QString magnitudeText(double magnitude) {
    const QString text = QString::number(magnitude, 'g', kSignificantDigits);
    if (!text.contains(QLatin1Char('e'))) {
        return text;
    }
    const QString plain = withoutExponent(text);
    return decimalCount(plain) <= kMaxPlainDecimals ? plain : text;
}

}  // namespace

QString plainDecimal(qint64 value) {
    return QString::number(value);
}

QString signPlaceText(double value) {
    QString text = magnitudeText(std::fabs(value));
    if (text.startsWith(QLatin1String("0."))) {
        text.remove(0, 1);
    }
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + text;
}

QString grabTimeText(double ms) {
    return QString::number(ms, 'f', 2) + QStringLiteral("ms");
}

int roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) {
        return static_cast<int>(below);
    }
    if (fraction > 0.5) {
        return static_cast<int>(below + 1);
    }
    return static_cast<int>(std::fmod(below, 2.0) == 0 ? below : below + 1);
}
