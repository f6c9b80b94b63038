// First-capture benchmark; see FirstCaptureBench.h.
#include "FirstCaptureBench.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "BoardLink.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace bench {
namespace {

// Both boards opened and set up for four channels as the program's set-up does, on a rig whose
// captures complete at once, so that a capture costs its pixels and nothing else.
class OpenedRig {
public:
    OpenedRig(const char* pattern, int size) {
        const QString path = m_dir.filePath(QStringLiteral("rig.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("[Rig]\nFrameRate=0\nPattern=") + pattern + "\nWidth=" +
                       QByteArray::number(size) + "\nHeight=" + QByteArray::number(size) + "\n");
        file.close();
        for (YolVideo* board : {&m_board0, &m_board1}) {
            board->VideoConfFile(path);
            board->Open();
            board->SetChannelMode(2);
        }
        m_board0.SetSyncMode(2);
        m_board0.SetTriggerMode(1);
        m_board1.SetSyncMode(1);
        m_board1.SetTriggerMode(2);
        m_image0.PageCount(2);
        m_image1.PageCount(2);
        m_board0.SetupImage(m_image0);
        m_board1.SetupImage(m_image1);
    }

    // The untimed path of the program's capture.
    double captureMs() {
        const double start = wallMs();
        m_board1.GrabStart(m_image1);
        m_board0.Grab(m_image0);
        m_board1.GrabWait();
        return wallMs() - start;
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<yol::BoardLink> m_link = std::make_shared<yol::BoardLink>();
    YolVideo m_board0{0, m_link};
    YolVideo m_board1{1, m_link};
    YolImage m_image0;
    YolImage m_image1;
};

double firstCaptureMs(const char* pattern, int size) {
    OpenedRig rig(pattern, size);
    return rig.captureMs();
}

}  // namespace

std::vector<Row> firstCapture(bool quick) {
    constexpr int Size = 4096;
    // Each sample opens a rig afresh; the two patterns take turns, as in timeInTurn.
    std::vector<double> scene, ramp;
    for (int r = 0; r < (quick ? 1 : 7); ++r) {
        scene.push_back(firstCaptureMs("Scene", Size));
        ramp.push_back(firstCaptureMs("Ramp", Size));
    }
    const Stats s = statsOf(scene);
    const Stats f = statsOf(ramp);
    return {{QStringLiteral("First capture, Scene vs Ramp, 4 x %1x%1").arg(Size),
             QStringLiteral("%1 ms").arg(s.median, 0, 'f', 1),
             QStringLiteral("%1 ms").arg(f.median, 0, 'f', 1),
             QString::number(s.median / f.median, 'f', 2), QStringLiteral("<= 2"),
             QStringLiteral("Scene %1, Ramp %2").arg(spreadMs(s, 1), spreadMs(f, 1))}};
}

}  // namespace bench
