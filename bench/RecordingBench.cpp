// Recording benchmarks; see RecordingBench.h.
#include "RecordingBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "BmpRows.h"
#include "FreeRunner.h"
#include "RigWindow.h"
#include "SetRecorder.h"
#include "SetRecordingDialogs.h"
#include "frmMain.h"

namespace bench {
namespace {

// Measures what recording costs in three ways, each giving one table row with our figure, the
// figure it is held against, their ratio and the limit. Two cases drive the real window through
// RecordingWindow, once with the disk's writer and once with SlowDisk; the one between them calls
// the recorder directly and races it against bare system calls. The cases share the page size but
// no state, and each makes its own window and temporary folders. The row texts spell out
// 2048x1536, so they must change together with these constants.
constexpr int Width = 2048;
constexpr int Height = 1536;

// Answers the window's recording questions at once, so no dialog holds up a run. `folder` has to
// be set before a recording starts.
class AnsweringFolder final : public SetRecordingDialogs {
public:
    std::optional<SetBaseChoice> askSetBase(QWidget*) override { return std::nullopt; }
    QString askRecordingFolder(QWidget*) override { return folder; }
    QString folder;
};

// Takes each page as long as `msPerPage` and writes nothing: a disk slower than the rig, so that
// the queue fills.
class SlowDisk final : public yol::PageFileWriter {
public:
    explicit SlowDisk(int msPerPage) : m_ms(msPerPage) {}
    QString write(const QImage&, yol::PageFormat, const QString&, const QString&) override {
        // Sleeps in the calling thread, once a page: at 20 ms, the four pages of a set take 80 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_ms));
        return {};
    }
    void remove(const QString&, const QString&) override {}

private:
    int m_ms;
};

// The window on the rig, recording through the given writer (the disk's when none).
class RecordingWindow {
public:
    // The lambda may capture by reference and move `writer` out because RigWindow calls it once,
    // before its own constructor returns.
    RecordingWindow(const QByteArray& ini,
                    std::function<std::unique_ptr<yol::PageFileWriter>()> writer)
        : m_rig(ini, [&](MainWindowServices& services) {
              services.setDialogs = &m_folder;
              services.makeRecordingWriter = std::move(writer);
          }) {}
    frmMain& window() { return m_rig.window(); }
    QString rowName(const QString& name) const { return m_rig.rowName(name); }
    void recordInto(const QString& folder) {
        m_folder.folder = folder;
        window().startRecording();
    }

private:
    // Members are destroyed in reverse order, so the window, which was handed a pointer to this
    // object, is also gone before it.
    AnsweringFolder m_folder;  // made before the window that asks it
    RigWindow m_rig;
};

Row duringFreeRun(bool quick) {
    const int rate = 60;
    // The full run comes to 5 repetitions x 2 runs x 180 = 1800 ticks, the quick one to 20.
    const int ticks = quick ? 10 : 180;
    const int repetitions = quick ? 1 : 5;
    RecordingWindow rig(rampRig(Width, Height, rate), {});
    std::vector<double> plain, recording, recorded, dropped;
    for (int r = 0; r < repetitions; ++r) {
        // Both runs of a repetition use the same window, one right after the other, so they differ
        // in the recording alone.
        plain.push_back(runTicks(rig.window(), ticks).setsPerSecond);
        // Lives for one repetition: every recording starts in an empty folder, and its files are
        // deleted only after stopRecording().
        QTemporaryDir folder;
        rig.recordInto(folder.path());
        recording.push_back(runTicks(rig.window(), ticks).setsPerSecond);
        rig.window().stopRecording();
        recorded.push_back(double(rig.window().recordedSets()));
        dropped.push_back(double(rig.window().droppedSets()));
    }
    // The ratio is taken between the two medians, not pair by pair: 57 against 60 sets/s gives
    // 0.950, just on the limit.
    const Stats p = statsOf(plain), o = statsOf(recording);
    const QString name = QStringLiteral("Recording 4 x 2048x1536 during free-run vs free-run");
    return {rig.rowName(name),
            QStringLiteral("%1 sets/s").arg(o.median, 0, 'f', 2),
            QStringLiteral("%1 sets/s").arg(p.median, 0, 'f', 2),
            QString::number(o.median / p.median, 'f', 3),
            QStringLiteral(">= 0.95"),
            QStringLiteral("FrameRate=%1, %2 ticks; recording %3-%4, without %5-%6 sets/s; "
                           "recorded %7 and dropped %8 sets a run (median)")
                .arg(rate)
                .arg(ticks)
                .arg(o.min, 0, 'f', 2)
                .arg(o.max, 0, 'f', 2)
                .arg(p.min, 0, 'f', 2)
                .arg(p.max, 0, 'f', 2)
                .arg(statsOf(recorded).median, 0, 'f', 0)
                .arg(statsOf(dropped).median, 0, 'f', 0)};
}

// Four pages as the rig makes them, different in every channel.
yol::FrameSet rampSet() {
    yol::FrameSet set;
    for (int k = 0; k < yol::Channels; ++k) {
        QImage page(Width, Height, QImage::Format_Grayscale8);
        for (int y = 0; y < Height; ++y) {
            uchar* row = page.scanLine(y);
            // The cast keeps the sum modulo 256: x=200, y=100, k=3 gives 492, stored as 236. Steps
            // of 64 keep four channels apart; a fifth would repeat the first.
            for (int x = 0; x < Width; ++x)
                row[x] = uchar(x + y + 64 * k);
        }
        // QImage shares its pixels, so this copies no page.
        set.pages[k] = page;
    }
    return set;
}

// The same bytes, to as many files, by one thread as the recorder's, with open, write and close.
double plainWriteMs(const std::array<QByteArray, yol::Channels>& files, int sets,
                    const QString& folder) {
    // The time runs to the last close() with no sync, so bytes the kernel still holds back are not
    // waited for.
    const double start = wallMs();
    for (int n = 1; n <= sets; ++n) {
        for (int k = 0; k < yol::Channels; ++k) {
            const QByteArray path =
                QFile::encodeName(folder + QStringLiteral("/plain%1_%2.bmp").arg(n).arg(k));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            const char* data = files[k].constData();
            qsizetype left = files[k].size();
            while (left > 0) {
                // write() may take fewer bytes than offered: if 600 of 1000 go, the next pass
                // offers the remaining 400 from where it stopped.
                const ssize_t w = ::write(fd, data, std::size_t(left));
                if (w <= 0)
                    break;
                data += w;
                left -= w;
            }
            ::close(fd);
        }
    }
    return wallMs() - start;
}

double recorderMs(const yol::FrameSet& set, int sets, const QString& folder, QString* failure) {
    const double start = wallMs();
    yol::SetRecorder recorder({});
    recorder.start(folder);
    for (int n = 0; n < sets; ++n)
        recorder.recordWaiting(set);
    // Inside the timed span, so that work left over after the last set counts too. The recorder's
    // destruction comes after the clock is read and does not.
    recorder.finish();
    *failure = recorder.failure();
    return wallMs() - start;
}

Row writeVsPlain(bool quick) {
    const int sets = quick ? 4 : 40;
    const int repetitions = quick ? 1 : 7;
    const yol::FrameSet set = rampSet();
    std::array<QByteArray, yol::Channels> files;
    // The very bytes of the recorder's files: its head, then the page's pixels top-down.
    for (int k = 0; k < yol::Channels; ++k)
        files[k] = yol::bmpHeadOf(set.pages[k], yol::BmpRowOrder::TopDown) +
                   QByteArray(reinterpret_cast<const char*>(set.pages[k].constBits()),
                              set.pages[k].sizeInBytes());
    // All four files have the same size, so the first stands for each: 40 sets x 4 pages x 3 MiB
    // is 480 MiB, plus the heads.
    const double mib = double(sets) * 4 * double(files[0].size()) / (1024.0 * 1024.0);
    std::vector<double> ours, floor;
    QString failure;
    for (int r = 0; r < repetitions; ++r) {
        // Each goes first every other time: the disk may still be busy with what came before.
        for (int turn = 0; turn < 2; ++turn) {
            // A new folder each turn, deleted at its end, so at most one turn's files are on the
            // disk at a time.
            QTemporaryDir folder;
            // Each starts with nothing left to write back, so that neither pays for the other's
            // bytes going to the disk.
            ::sync();
            // For even r turn 0 is ours and turn 1 plain; for odd r it is the reverse. Either way
            // each side gets one reading a repetition. 480 MiB in 2000 ms would be 240 MiB/s.
            if ((turn == 0) == (r % 2 == 0))
                ours.push_back(mib * 1000.0 / recorderMs(set, sets, folder.path(), &failure));
            else
                floor.push_back(mib * 1000.0 / plainWriteMs(files, sets, folder.path()));
        }
    }
    const Stats o = statsOf(ours), f = statsOf(floor);
    QString name = QStringLiteral("Recording write vs plain write");
    if (!failure.isEmpty())
        name += QStringLiteral(" (FAILED: %1)").arg(failure);
    return {name,
            QStringLiteral("%1 MiB/s").arg(o.median, 0, 'f', 0),
            QStringLiteral("%1 MiB/s").arg(f.median, 0, 'f', 0),
            QString::number(o.median / f.median, 'f', 3),
            QStringLiteral(">= 0.9"),
            QStringLiteral("%1 sets of 4 x 2048x1536 BMP (%2 MiB), 1 writer thread; ours "
                           "%3-%4, plain %5-%6 MiB/s")
                .arg(sets)
                .arg(mib, 0, 'f', 0)
                .arg(o.min, 0, 'f', 0)
                .arg(o.max, 0, 'f', 0)
                .arg(f.min, 0, 'f', 0)
                .arg(f.max, 0, 'f', 0)};
}

// Free-run at FrameRate=0 onto a disk that takes a set in 80 ms: the queue fills, and the
// process's memory above what it held before is the queue's pages and the set being written.
Row memoryWhileFull(bool quick) {
    const int ticks = quick ? 20 : 400;
    RecordingWindow rig(rampRig(Width, Height, 0), [] { return std::make_unique<SlowDisk>(20); });
    // A few ticks without recording first, so that memory taken by free-run's first ticks is
    // already in `before`.
    runTicks(rig.window(), 5);
    const double before = residentMiB();
    // Starting from `before` keeps the reported growth from going below zero.
    double peak = before;
    QTemporaryDir folder;
    rig.recordInto(folder.path());
    const auto sample = QObject::connect(&rig.window().Timer1, &TickTimer::timeout,
                                         [&] { peak = std::max(peak, residentMiB()); });
    runTicks(rig.window(), ticks);
    // The lambda writes to `peak`, which was declared after `rig` and so dies before the window
    // and its timer; the connection must not outlast this function.
    QObject::disconnect(sample);
    const int64_t dropped = rig.window().droppedSets();
    rig.window().stopRecording();
    // Read from default-made limits, so the floor follows a change of the default.
    const double bound = double(yol::QueueLimits{}.bytes) / (1024.0 * 1024.0);
    // One byte a pixel: 4 x 2048 x 1536 bytes are 12 MiB.
    const double setMiB = 4.0 * Width * Height / (1024.0 * 1024.0);
    return {
        QStringLiteral("Recording memory, queue full (4 x 2048x1536, RSS above before)"),
        QStringLiteral("+%1 MiB").arg(peak - before, 0, 'f', 0),
        QStringLiteral("%1 MiB").arg(bound + setMiB, 0, 'f', 0),
        QString::number((peak - before) / (bound + setMiB), 'f', 3),
        QStringLiteral("<= 1"),
        QStringLiteral("floor: the queue's bound of %1 MiB and the set being written; RSS %2 -> "
                       "peak %3 MiB; %4 ticks, %5 sets dropped")
            .arg(bound, 0, 'f', 0)
            .arg(before, 0, 'f', 0)
            .arg(peak, 0, 'f', 0)
            .arg(ticks)
            .arg(dropped)};
}

}  // namespace

std::vector<Row> recording(bool quick) {
    // A braced list is evaluated left to right, so each case has closed its window and removed its
    // files before the next one starts measuring.
    return {duringFreeRun(quick), writeVsPlain(quick), memoryWhileFull(quick)};
}

}  // namespace bench
