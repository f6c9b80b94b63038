// Saving benchmark; see SavingBench.h.
#include "SavingBench.h"

#include <unistd.h>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>

#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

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
    // The floor writes the very bytes ours wrote, encoded beforehand, through QSaveFile with its
    // commit: the same files, as durable, none of our work.
    ours.saveAll();
    std::array<QByteArray, 4> bytes;
    for (int i = 0; i < 4; ++i) {
        QFile file(dir.filePath(QStringLiteral("ours%1.bmp").arg(i)));
        if (file.open(QIODevice::ReadOnly))
            bytes[i] = file.readAll();
    }
    const auto floor = [&] {
        for (int i = 0; i < 4; ++i) {
            QSaveFile file(dir.filePath(QStringLiteral("floor%1.bmp").arg(i)));
            if (file.open(QIODevice::WriteOnly) && file.write(bytes[i]) == bytes[i].size())
                file.commit();
        }
    };
    // The part of both that is the disk's: the sync of four files of those bytes, written first.
    const auto syncMs = [&] {
        double ms = 0;
        for (int i = 0; i < 4; ++i) {
            QFile file(dir.filePath(QStringLiteral("sync%1.bmp").arg(i)));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                continue;
            file.write(bytes[i]);
            file.flush();
            const double start = wallMs();
            fdatasync(file.handle());
            ms += wallMs() - start;
        }
        return ms;
    };
    // All replace files that exist already, every time, as a second save over the same names does.
    floor();
    syncMs();
    std::vector<double> o, f, sync;
    const int repetitions = quick ? 2 : 16;
    const auto timed = [](const auto& save) {
        const double start = wallMs();
        save();
        return wallMs() - start;
    };
    // Each goes first every other time: the disk may still be busy with what came before.
    for (int r = 0; r < repetitions; ++r) {
        if (r % 2 == 0) {
            o.push_back(timed([&] { ours.saveAll(); }));
            f.push_back(timed(floor));
        } else {
            f.push_back(timed(floor));
            o.push_back(timed([&] { ours.saveAll(); }));
        }
        sync.push_back(syncMs());
    }
    const Stats so = statsOf(o), sf = statsOf(f), ss = statsOf(sync);
    QString name = QStringLiteral("Saving 4 x 2048x1536 BMP");
    for (const QByteArray& b : bytes)
        if (b.isEmpty())
            name += QStringLiteral(" (NOT WRITTEN)");
    return {{name, QStringLiteral("%1 ms").arg(so.median, 0, 'f', 2),
             QStringLiteral("%1 ms").arg(sf.median, 0, 'f', 2),
             QString::number(so.median / sf.median, 'f', 2), QStringLiteral("<= 1.1"),
             QStringLiteral("ours %1, floor %2").arg(spreadMs(so, 2), spreadMs(sf, 2))},
            {QStringLiteral("Saving, of which the sync of the 4 files (fdatasync, in both)"),
             QStringLiteral("%1 ms").arg(ss.median, 0, 'f', 2), QStringLiteral("-"),
             QStringLiteral("-"), QStringLiteral("-"), spreadMs(ss, 2)}};
}

}  // namespace bench
