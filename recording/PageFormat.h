// The image formats a set is written in.
#pragma once

#include <QString>

namespace yol {

enum class PageFormat { Bmp, Png };

// "bmp" or "png", without the dot.
inline QString extensionOf(PageFormat format) {
    return format == PageFormat::Png ? QStringLiteral("png") : QStringLiteral("bmp");
}

}  // namespace yol
