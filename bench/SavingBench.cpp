// Saving benchmark; see SavingBench.h.
#include "SavingBench.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <array>

#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

QImage asIndexed(const QImage& page) {
    QImage indexed = page.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = qRgb(i, i, i);
    indexed.setColorTable(grey);
    return indexed;
}

// The four channels through the window's own writer, as the save command hands them over.
class OurWriter {
public:
    OurWriter(frmMain& window, const QTemporaryDir& dir) : m_window(window), m_dir(dir) {}
    void saveAll() {
        const std::array<YolImage*, 4> images = {&m_window.YolImage1, &m_window.YolImage1,
                                                 &m_window.YolImage2, &m_window.YolImage2};
        for (int i = 0; i < 4; ++i) {
            images[i]->PageIndex(i % 2);
            m_window.YolFileAccess1.FileName(m_dir.filePath(QStringLiteral("ours%1.bmp").arg(i)));
            m_window.YolFileAccess1.WriteImage(*images[i]);
        }
        m_window.YolImage1.PageIndex(0);
        m_window.YolImage2.PageIndex(0);
    }

private:
    frmMain& m_window;
    const QTemporaryDir& m_dir;
};

}  // namespace

std::vector<Row> saving(bool quick) {
    RigWindow rig(rampRig(2048, 1536, 0));
    frmMain& window = rig.window();
    QTemporaryDir dir;
    OurWriter ours(window, dir);
    // The direct writer gets 8-bit paletted images ready beforehand: the same files, none of our
    // work.
    const std::array<QImage, 4> prepared = {
        asIndexed(window.YolImage1.page(0)), asIndexed(window.YolImage1.page(1)),
        asIndexed(window.YolImage2.page(0)), asIndexed(window.YolImage2.page(1))};
    const auto direct = [&] {
        for (int i = 0; i < 4; ++i) {
            QImageWriter writer(dir.filePath(QStringLiteral("direct%1.bmp").arg(i)), "bmp");
            writer.write(prepared[i]);
        }
    };
    // Both replace files that exist already, every time, as a second save over the same names does.
    const Pair t = timeInTurn([&] { ours.saveAll(); }, direct, 1, quick ? 1 : 15);
    return {{QStringLiteral("Saving 4 x 2048x1536 BMP"),
             QStringLiteral("%1 ms").arg(t.ours.median, 0, 'f', 2),
             QStringLiteral("%1 ms").arg(t.floor.median, 0, 'f', 2),
             QString::number(t.ours.median / t.floor.median, 'f', 2), QStringLiteral("<= 1.1"),
             QStringLiteral("ours %1, direct %2").arg(spreadMs(t.ours, 2), spreadMs(t.floor, 2))}};
}

}  // namespace bench
