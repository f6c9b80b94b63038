// A page as a BMP file; see BmpRows.h.
#include "BmpRows.h"

#include <QtEndian>

namespace yol {
namespace {

// Builds what precedes the pixels in a BMP file, two headers and then a palette, appended field by
// field in little-endian order. The palette is made first because its size decides where the
// pixels begin. The rows themselves are left to the caller.
constexpr int FileHeaderBytes = 14;
constexpr int InfoHeaderBytes = 40;

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QList<QRgb> paletteOf(const QImage& page) {
    if (page.format() == QImage::Format_Mono)
        return page.colorCount() == 2 ? page.colorTable()
                                      : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    QList<QRgb> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = qRgb(i, i, i);
    return grey;
}

}  // namespace

bool writesAsBmpRows(const QImage& page) {
    // A page with another stride is refused, since its rows in memory would not match the file's.
    return !page.isNull() &&
           (page.format() == QImage::Format_Grayscale8 || page.format() == QImage::Format_Mono) &&
           page.bytesPerLine() == bmpRowBytes(page);
}

qsizetype bmpRowBytes(const QImage& page) {
    // Rounds the row's bits up to whole 32-bit words: 10 pixels of 1 bit give (10 + 31) / 32 = 1
    // word, so 4 bytes.
    return ((qsizetype(page.width()) * page.depth() + 31) / 32) * 4;
}

QByteArray bmpHeadOf(const QImage& page, BmpRowOrder order) {
    const QList<QRgb> palette = paletteOf(page);
    // A grey page's pixels start at 14 + 40 + 256 * 4 = 1078.
    const quint32 offset = FileHeaderBytes + InfoHeaderBytes + quint32(palette.size()) * 4;
    const quint32 imageBytes = quint32(bmpRowBytes(page) * page.height());
    QByteArray out;
    out.reserve(offset);
    out.append("BM", 2);
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, InfoHeaderBytes);
    put32(out, quint32(page.width()));
    // A negative height wraps to its two's complement, the same 32 bits a signed field holds.
    put32(out, quint32(order == BmpRowOrder::TopDown ? -page.height() : page.height()));
    put16(out, 1);
    put16(out, quint16(page.depth()));
    put32(out, 0);  // uncompressed
    put32(out, imageBytes);
    put32(out, quint32(page.dotsPerMeterX() ? page.dotsPerMeterX() : 2834));
    put32(out, quint32(page.dotsPerMeterY() ? page.dotsPerMeterY() : 2834));
    put32(out, quint32(palette.size()));
    put32(out, quint32(palette.size()));
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    return out;
}

}  // namespace yol
