// Free-run through the window; see FreeRunner.h.
#include "FreeRunner.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include "TimedApplication.h"
#include "frmMain.h"

namespace bench {
namespace {

RunResult resultOf(const EventTimes& t, double captureMs, double wallMs, double cpuMs) {
    RunResult r;
    r.ticks = t.ticks;
    r.wallMs = wallMs;
    r.cpuMs = cpuMs;
    if (t.ticks < 2)
        return r;
    // Whole periods only: from the first tick's start to the last one's.
    const double periods = t.lastTickStartMs - t.firstTickStartMs;
    r.setsPerSecond = (t.ticks - 1) * 1000.0 / periods;
    r.captureMs = captureMs / t.ticks;
    r.restOfTickMs = (t.tickMs - captureMs) / t.ticks;
    r.paintMs = t.paintMs / t.ticks;
    r.panePaintMs = t.panePaintMs / t.ticks;
    r.otherPaintMs = t.otherPaintMs / t.ticks;
    r.loopMs = periods / (t.ticks - 1) - r.captureMs - r.restOfTickMs - r.paintMs;
    return r;
}

}  // namespace

RunResult runTicks(frmMain& window, int ticks, const std::function<double()>& cpuMs) {
    int seen = 0;
    double captureMs = 0;
    QEventLoop loop;
    // Connected after the window's own handler, so it reads each tick's time once it is shown.
    const auto connection = QObject::connect(&window.Timer1, &TickTimer::timeout, &loop, [&] {
        captureMs += window.txtGrabTime->text().chopped(2).toDouble();
        if (++seen >= ticks)
            loop.quit();
    });
    // A failure stops the timer: the run then ends at this bound instead of waiting for ever.
    QTimer::singleShot(10000 + ticks * 50, &loop, &QEventLoop::quit);
    TimedApplication::instance()->resetTimes();
    const double wall = wallMs();
    const double cpu = cpuMs();
    window.cmdFreerun_Click();
    loop.exec();
    window.cmdFreerun_Click();
    const EventTimes times = TimedApplication::instance()->times();
    QObject::disconnect(connection);
    return resultOf(times, captureMs, wallMs() - wall, cpuMs() - cpu);
}

}  // namespace bench
