// Free-run benchmarks; see FreeRunBench.h.
#include "FreeRunBench.h"

#include "FreeRunner.h"
#include "RigWindow.h"

namespace bench {
namespace {

template <typename F>
Stats over(const std::vector<RunResult>& runs, F&& figure) {
    std::vector<double> values;
    for (const RunResult& r : runs)
        values.push_back(figure(r));
    return statsOf(values);
}

Row periodRow(const std::vector<RunResult>& runs, double frameMs) {
    const Stats period = over(runs, [](const RunResult& r) { return 1000.0 / r.setsPerSecond; });
    const auto ms = [&](double RunResult::*field) {
        return QString::number(over(runs, [&](const RunResult& r) { return r.*field; }).median, 'f',
                               3);
    };
    const double flush = over(runs, [](const RunResult& r) {
                             return r.paintMs - r.panePaintMs - r.otherPaintMs;
                         }).median;
    return {
        QStringLiteral("Free-run period, and where it goes"),
        QStringLiteral("%1 ms").arg(period.median, 0, 'f', 3),
        QStringLiteral("%1 ms").arg(frameMs, 0, 'f', 3),
        QString::number(period.median / frameMs, 'f', 4),
        QStringLiteral("<= 1.0101"),
        QStringLiteral(
            "capture %1 + rest of tick %2 + painting %3 (panes %4, other widgets %5, flush %6) + "
            "event loop %7 ms")
            .arg(ms(&RunResult::captureMs), ms(&RunResult::restOfTickMs), ms(&RunResult::paintMs),
                 ms(&RunResult::panePaintMs), ms(&RunResult::otherPaintMs),
                 QString::number(flush, 'f', 3), ms(&RunResult::loopMs))};
}

}  // namespace

std::vector<Row> freeRun(bool quick) {
    const int rate = 60;
    const int ticks = quick ? 10 : 600;
    const int repetitions = quick ? 1 : 5;
    RigWindow rig(rampRig(640, 480, rate));
    std::vector<RunResult> runs;
    for (int r = 0; r < repetitions; ++r)
        runs.push_back(runTicks(rig.window(), ticks));
    const Stats fps = over(runs, [](const RunResult& r) { return r.setsPerSecond; });
    const Stats cpu = over(runs, [](const RunResult& r) { return r.cpuMs / r.ticks; });
    QString name =
        QStringLiteral("Free-run, 4 x 640x480 at FrameRate=%1, %2 ticks").arg(rate).arg(ticks);
    if (rig.messages() != 0)
        name += QStringLiteral(" (%1 ERROR MESSAGES)").arg(rig.messages());
    return {
        {name, QStringLiteral("%1 sets/s").arg(fps.median, 0, 'f', 2),
         QStringLiteral("%1 sets/s").arg(rate),
         QStringLiteral("%1 %").arg(100.0 * fps.median / rate, 0, 'f', 1),
         QStringLiteral(">= 99 %"),
         QStringLiteral("%1-%2 sets/s").arg(fps.min, 0, 'f', 2).arg(fps.max, 0, 'f', 2)},
        periodRow(runs, 1000.0 / rate),
        {QStringLiteral("Free-run CPU per frame set (process CPU over the run)"),
         QStringLiteral("%1 ms").arg(cpu.median, 0, 'f', 3), QStringLiteral("-"),
         QStringLiteral("-"), QStringLiteral("-"), spreadMs(cpu)},
    };
}

std::vector<Row> soak(bool quick) {
    const int ticks = quick ? 20 : 20000;
    RigWindow rig(rampRig(640, 480, 0));
    const double before = residentMiB();
    const RunResult run = runTicks(rig.window(), ticks);
    const double after = residentMiB();
    return {
        {QStringLiteral("Soak, %1 free-run sets at FrameRate=0, 4 x 640x480").arg(run.ticks),
         QStringLiteral("RSS %1 -> %2 MiB").arg(before, 0, 'f', 1).arg(after, 0, 'f', 1),
         QStringLiteral("failed sets: %1").arg(rig.messages()),
         QStringLiteral("%1%2 MiB").arg(after >= before ? "+" : "").arg(after - before, 0, 'f', 2),
         QStringLiteral("flat, 0 failed"),
         QStringLiteral("%1 sets/s").arg(run.ticks * 1000.0 / run.wallMs, 0, 'f', 0)}};
}

}  // namespace bench
