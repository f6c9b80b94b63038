// Image-file writer component; see YolFileAccess.h.
#include "YolFileAccess.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include "YolError.h"
#include "YolImage.h"

namespace {

bool wantsPng(const QString& path) {
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

// BMP keeps 8-bit pages at 8 bits only with a palette; the view shares the page's pixels.
QImage asEncoded(const QImage& page, bool png) {
    if (png || page.format() != QImage::Format_Grayscale8)
        return page;
    QImage indexed(page.constBits(), page.width(), page.height(), page.bytesPerLine(),
                   QImage::Format_Indexed8);
    static const QList<QRgb> grey = [] {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(i, i, i);
        return table;
    }();
    indexed.setColorTable(grey);
    return indexed;
}

// The encoders write a row at a time; a file takes the whole image in one write much faster than
// thousands of row-sized ones, so the image is encoded in memory first. The bytes go into the
// writer's own buffer, kept between writes: a fresh one of a page's size would cost its page
// faults again for every channel.
void encodeInto(QByteArray& bytes, const QImage& page, bool png) {
    bytes.reserve(page.sizeInBytes() + 2048);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);  // empties it, keeping its room
    QImageWriter writer(&buffer, png ? "png" : "bmp");
    if (!writer.write(asEncoded(page, png)))
        throw YolError(yol::err::FileWriteFailed, "the page cannot be encoded");
}

}  // namespace

void YolFileAccess::WriteImage(YolImage& image) {
    const QImage& page = image.selectedPage();
    if (page.isNull())
        throw YolError(yol::err::PageEmpty);
    if (m_fileName.isEmpty())
        throw YolError(yol::err::FileNotNamed);
    encodeInto(m_encoded, page, wantsPng(m_fileName));
    const QByteArray& bytes = m_encoded;
    QSaveFile file(m_fileName);
    // Unbuffered: a buffered write that fails half-way (a full disk) only fails in the flush that
    // commit() makes, and commit() would then put the cut-off file in place of the old one. Written
    // straight through, the short write shows here and the old file stays.
    const auto failed = [&file] {
        return YolError(yol::err::FileWriteFailed, file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failed();
    if (file.write(bytes) != bytes.size()) {
        const YolError error = failed();
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw failed();
}
