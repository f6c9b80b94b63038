// Fake GenICam cameras benchmark; see GenICamBench.h.
#ifdef YOL_HAVE_ARAVIS
#include "genicam/GenICamInterfaces.h"
#include "genicam/GenICamRegistry.h"  // Aravis and GLib before any Qt header
#endif

#include "GenICamBench.h"

#include <unistd.h>
#include <QFile>
#include <QGuiApplication>

#include "BenchSupport.h"
#include "FreeRunner.h"
#include "RigWindow.h"
#include "ThreadCpu.h"

namespace bench {

#ifdef YOL_HAVE_ARAVIS

namespace {

// Aravis draws each fake camera's frames on a thread of this name.
const QString FakeThreads = QStringLiteral("arv_fake_stream");

// The path is fixed at build time, so the source tree must still be in place at run time; a file
// that cannot be opened gives an empty rig text.
QByteArray fakeRig() {
    QFile file(QStringLiteral(YOL_SOURCE_DIR "/settings/genicam-fake.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Reads each counter before and after one free-run and reports the differences, divided by the
// sets shown.
std::vector<Row> genicam(bool quick) {
    // The fakes are in-process: nothing needs a lookup on the network or USB.
    yol::genicam::disableDeviceInterfaces();
    const int ticks = quick ? 10 : 250;
    RigWindow rig(fakeRig());
    const double fakeBefore = threadsCpuMs(FakeThreads);
    const double serverBefore = displayServerCpuMs();
    const int64_t skippedBefore = yol::genicam::skippedFrames();
    // runTicks reads this clock at both ends, so the fakes' share drops out: 900 ms of process CPU
    // with 400 ms on their threads count as 500 ms.
    const RunResult run =
        runTicks(rig.window(), ticks, [] { return processCpuMs() - threadsCpuMs(FakeThreads); });
    const double fakeMs = threadsCpuMs(FakeThreads) - fakeBefore;
    // An unknown server stays at -1, which the row turns into words instead of a figure.
    const double serverMs = serverBefore < 0 ? -1 : displayServerCpuMs() - serverBefore;
    const int64_t skipped = yol::genicam::skippedFrames() - skippedBefore;
    // Keeps the divisions below valid when no tick ran.
    const int sets = std::max(1, run.ticks);
    const double perSet = run.cpuMs / sets;
    const QString name =
        QStringLiteral(
            "GenICam, 4 fake cameras 640x480 at 25 fps, %1 sets on %2: CPU per displayed set, "
            "the fakes' drawing left out")
            .arg(run.ticks)
            .arg(QGuiApplication::platformName());
    // A set is four frames, one per camera: 500 ms over 250 sets are 2 ms a set and 0.5 ms a
    // frame.
    return {
        {rig.rowName(name),
         QStringLiteral("%1 ms (%2 ms a frame)").arg(perSet, 0, 'f', 3).arg(perSet / 4, 0, 'f', 3),
         QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
         QStringLiteral("%1 sets/s; fakes' threads %2 ms a set, left out; display server %3; "
                        "%4 incomplete frames skipped")
             .arg(run.setsPerSecond, 0, 'f', 2)
             .arg(fakeMs / sets, 0, 'f', 3)
             .arg(serverMs < 0 ? QStringLiteral("not measured (offscreen)")
                               : QStringLiteral("%1 ms a set").arg(serverMs / sets, 0, 'f', 3))
             .arg(skipped)}};
}

#else

// Without Aravis there are no rows, so a caller can add the result without checking the build.
std::vector<Row> genicam(bool) {
    return {};
}

#endif

}  // namespace bench
