// Saving benchmark; see SavingBench.h.
#include "SavingBench.h"

#include <QImageWriter>
#include <QTemporaryDir>

#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

QImage asIndexed(const QImage& page) {
    QImage indexed = page.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = qRgb(i, i, i);
    indexed.setColorTable(grey);
    return indexed;
}

}  // namespace

std::vector<Row> saving(bool quick) {
    RigWindow rig(rampRig(2048, 1536, 0));
    frmMain& window = rig.window();
    QTemporaryDir dir;
    const int repetitions = quick ? 1 : 9;
    std::vector<YolImage*> images = {&window.YolImage1, &window.YolImage1, &window.YolImage2,
                                     &window.YolImage2};
    // The direct writer gets 8-bit paletted images ready beforehand: the same files, none of our work.
    std::vector<QImage> prepared;
    for (int i = 0; i < 4; ++i) prepared.push_back(asIndexed(images[i]->page(i % 2)));

    std::vector<double> ours, direct;
    for (int r = 0; r < repetitions; ++r) {
        double start = wallMs();
        for (int i = 0; i < 4; ++i) {
            images[i]->PageIndex(i % 2);
            window.YolFileAccess1.FileName(dir.filePath(QStringLiteral("ours%1.bmp").arg(i)));
            window.YolFileAccess1.WriteImage(*images[i]);
        }
        ours.push_back(wallMs() - start);
        start = wallMs();
        for (int i = 0; i < 4; ++i) {
            QImageWriter writer(dir.filePath(QStringLiteral("direct%1.bmp").arg(i)), "bmp");
            writer.write(prepared[i]);
        }
        direct.push_back(wallMs() - start);
    }
    window.YolImage1.PageIndex(0);
    window.YolImage2.PageIndex(0);
    const Stats o = statsOf(ours), d = statsOf(direct);
    return {{QStringLiteral("Saving 4 x 2048x1536 BMP"), QStringLiteral("%1 ms").arg(o.median, 0, 'f', 2),
             QStringLiteral("%1 ms").arg(d.median, 0, 'f', 2), QString::number(o.median / d.median, 'f', 2),
             QStringLiteral("<= 1.1"),
             QStringLiteral("%1-%2 ms").arg(o.min, 0, 'f', 2).arg(o.max, 0, 'f', 2)}};
}

}  // namespace bench
