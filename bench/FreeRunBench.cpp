// Free-run benchmarks; see FreeRunBench.h.
#include "FreeRunBench.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

struct RunResult {
    double wallMs;
    double cpuMs;
    int ticks;
};

// Runs free-run until `ticks` ticks have run, through the window's own Freerun button.
RunResult runTicks(frmMain& window, int ticks) {
    int seen = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(&window.Timer1, &TickTimer::timeout, &loop, [&] {
        if (++seen >= ticks) loop.quit();
    });
    // A failure stops the timer: the run then ends at this bound instead of waiting for ever.
    QTimer::singleShot(10000 + ticks * 50, &loop, &QEventLoop::quit);
    const double wall = wallMs();
    const double cpu = processCpuMs();
    window.cmdFreerun_Click();
    loop.exec();
    window.cmdFreerun_Click();
    const RunResult result{wallMs() - wall, processCpuMs() - cpu, seen};
    QObject::disconnect(connection);
    return result;
}

}  // namespace

std::vector<Row> freeRun(bool quick) {
    const int rate = 60;
    const int ticks = quick ? 10 : 600;
    const int repetitions = quick ? 1 : 3;
    RigWindow rig(rampRig(640, 480, rate));
    std::vector<double> fps, cpu;
    for (int r = 0; r < repetitions; ++r) {
        const RunResult run = runTicks(rig.window(), ticks);
        fps.push_back(run.ticks * 1000.0 / run.wallMs);
        cpu.push_back(run.cpuMs / run.ticks);
    }
    const Stats f = statsOf(fps), c = statsOf(cpu);
    return {
        {QStringLiteral("Free-run, 4 x 640x480 at FrameRate=%1, %2 ticks").arg(rate).arg(ticks),
         QStringLiteral("%1 sets/s").arg(f.median, 0, 'f', 2), QStringLiteral("%1 sets/s").arg(rate),
         QStringLiteral("%1 %").arg(100.0 * f.median / rate, 0, 'f', 1), QStringLiteral(">= 99 %"),
         QStringLiteral("%1-%2 sets/s").arg(f.min, 0, 'f', 2).arg(f.max, 0, 'f', 2)},
        {QStringLiteral("Free-run CPU per frame set"), QStringLiteral("%1 ms").arg(c.median, 0, 'f', 3),
         QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
         QStringLiteral("%1-%2 ms").arg(c.min, 0, 'f', 3).arg(c.max, 0, 'f', 3)},
    };
}

std::vector<Row> soak(bool quick) {
    const int ticks = quick ? 20 : 20000;
    RigWindow rig(rampRig(640, 480, 0));
    const double before = residentMiB();
    const RunResult run = runTicks(rig.window(), ticks);
    const double after = residentMiB();
    return {{QStringLiteral("Soak, %1 free-run sets at FrameRate=0, 4 x 640x480").arg(run.ticks),
             QStringLiteral("RSS %1 -> %2 MiB").arg(before, 0, 'f', 1).arg(after, 0, 'f', 1),
             QStringLiteral("failed sets: %1").arg(rig.messages()),
             QStringLiteral("%1 MiB").arg(after - before, 0, 'f', 2), QStringLiteral("flat, 0 failed"),
             QStringLiteral("%1 sets/s").arg(run.ticks * 1000.0 / run.wallMs, 0, 'f', 0)}};
}

}  // namespace bench
