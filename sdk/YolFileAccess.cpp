// Image-file writer component; see YolFileAccess.h.
#include "YolFileAccess.h"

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

}  // namespace

void YolFileAccess::WriteImage(YolImage& image) {
    const QImage& page = image.selectedPage();
    if (page.isNull())
        throw YolError(yol::err::PageEmpty);
    if (fileName_.isEmpty())
        throw YolError(yol::err::FileNotNamed);
    const bool png = wantsPng(fileName_);
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        throw YolError(yol::err::FileWriteFailed);
    QImageWriter writer(&file, png ? "png" : "bmp");
    if (!writer.write(asEncoded(page, png))) {
        file.cancelWriting();
        throw YolError(yol::err::FileWriteFailed);
    }
    if (!file.commit())
        throw YolError(yol::err::FileWriteFailed);
}
