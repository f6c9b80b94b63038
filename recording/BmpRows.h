// A page as a BMP file without copying its pixels: the file's head (headers and palette), then the
// page's own rows, bottom row first. Only for the pages the boards make, 8-bit grey and 1-bit; the
// bytes are those the image writer gives the same page.
#pragma once

#include <QByteArray>
#include <QImage>

namespace yol {

// Whether the page can be written as its rows.
bool writesAsBmpRows(const QImage& page);

// The headers and palette that come before the rows.
QByteArray bmpHeadOf(const QImage& page);

// The bytes of one BMP row: the page's row with its padding to 4 bytes.
qsizetype bmpRowBytes(const QImage& page);

}  // namespace yol
