// A page as a BMP file without copying its pixels: the file's head (headers and palette), then the
// page's own rows. Only for the pages the boards make, 8-bit grey and 1-bit. Bottom-up, the rows go
// last first and the bytes are those the image writer gives the same page; top-down (a negative
// height, which BMP readers take), the page's pixels are the file's pixel array as they lie in
// memory, written in one piece.
#pragma once

#include <QByteArray>
#include <QImage>

namespace yol {

// Whether the page can be written as its rows.
bool writesAsBmpRows(const QImage& page);

// The headers and palette that come before the rows.
enum class BmpRowOrder { BottomUp, TopDown };
QByteArray bmpHeadOf(const QImage& page, BmpRowOrder order = BmpRowOrder::BottomUp);

// The bytes of one BMP row: the page's row with its padding to 4 bytes.
qsizetype bmpRowBytes(const QImage& page);

}  // namespace yol
