// Free-run benchmarks; see FreeRunBench.h.
#include "FreeRunBench.h"

#include <chrono>
#include <thread>

#include "FreeRunner.h"
#include "NaiveQt.h"
#include "NumberText.h"
#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

// Works the figure out for each run first and takes the statistics afterwards, so a derived figure
// such as period minus capture always combines values of the same run.
template <typename F>
Stats over(const std::vector<RunResult>& runs, F&& figure) {
    std::vector<double> values;
    for (const RunResult& r : runs)
        values.push_back(figure(r));
    return statsOf(values);
}

// The rest's naive Qt baseline: the four pages and a time shown the naive way, painted cold after
// as long asleep as a capture waits for its frame, as a tick paints after its capture. Milliseconds
// per painting, the median of `samples`.
double restFloorMs(NaiveQt& floor, double frameMs, int samples) {
    // Each sample sleeps first, then paints once. Painting in a tight loop would find the caches
    // warm and give a floor that a tick, which comes after a wait, could not reach.
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(frameMs));
        // The time shown moves by 0.01 ms a sample and repeats after 40, so that successive
        // paintings get different values: at 60 frames a second they run from about 16.87 to 17.26
        // ms.
        const QString time = grabTimeText(frameMs + 0.2 + 0.01 * (i % 40));
        // The clock starts after the sleep and the making of the text, so neither counts towards
        // the floor.
        const double start = wallMs();
        floor.paint(time);
        ms.push_back(wallMs() - start);
    }
    return statsOf(ms).median;
}

// Sets what a period costs beyond its capture against the naive floor, one floor per run. The last
// column splits the period up, to show which part has grown when the ratio rises.
Row restRow(const std::vector<RunResult>& runs, const std::vector<double>& floors) {
    const Stats period = over(runs, [](const RunResult& r) { return 1000.0 / r.setsPerSecond; });
    // At 60 sets a second the period is 16.667 ms; a capture of 16.2 ms leaves a rest of 0.467 ms.
    const Stats rest =
        over(runs, [](const RunResult& r) { return 1000.0 / r.setsPerSecond - r.captureMs; });
    const Stats floor = statsOf(floors);
    // Takes a pointer to a RunResult member, so that one lambda gives the median text of whichever
    // field is asked for.
    const auto ms = [&](double RunResult::*field) {
        return QString::number(over(runs, [&](const RunResult& r) { return r.*field; }).median, 'f',
                               3);
    };
    // The flush is not timed itself: it is what remains of the painting without its widgets. 0.50
    // ms in all, with 0.30 for the panes and 0.05 for the others, leaves 0.15 ms.
    const double flush = over(runs, [](const RunResult& r) {
                             return r.paintMs - r.panePaintMs - r.otherPaintMs;
                         }).median;
    // Each part is a median over the runs taken by itself, so the printed parts need not add up
    // exactly to the printed period.
    return {QStringLiteral("Free-run, rest of the period"),
            QStringLiteral("%1 ms").arg(rest.median, 0, 'f', 3),
            QStringLiteral("%1 ms").arg(floor.median, 0, 'f', 3),
            QString::number(rest.median / floor.median, 'f', 2),
            QStringLiteral("<= 1.25"),
            QStringLiteral("period %1 = capture %2 + rest: tick %3, painting %4 (panes %5, other "
                           "widgets %6, flush %7), event loop %8 ms; rest %9, naive Qt %10")
                .arg(QString::number(period.median, 'f', 3), ms(&RunResult::captureMs),
                     ms(&RunResult::restOfTickMs), ms(&RunResult::paintMs),
                     ms(&RunResult::panePaintMs), ms(&RunResult::otherPaintMs),
                     QString::number(flush, 'f', 3), ms(&RunResult::loopMs))
                .arg(spreadMs(rest), spreadMs(floor))};
}

// Free-run of large pages at zoom Full against the same at zoom 1: whether reducing every page
// pixel holds the rate back.
Row largeFreeRunRow(bool quick) {
    const int rate = 60;
    const int size = 4096;
    // At the full rate 240 ticks last 4 seconds, so three repetitions at two zooms take about 24
    // seconds.
    const int ticks = quick ? 5 : 240;
    const int repetitions = quick ? 1 : 3;
    RigWindow rig(rampRig(size, size, rate));
    frmMain& window = rig.window();
    std::vector<RunResult> full, one;
    // Both zooms run on the same window and alternate within each repetition, so the zoom must be
    // set again before each run.
    for (int r = 0; r < repetitions; ++r) {
        window.cmdDispFull_Click();
        full.push_back(runTicks(window, ticks));
        window.cmdDisp1_Click();
        one.push_back(runTicks(window, ticks));
    }
    const auto fps = [](const RunResult& r) { return r.setsPerSecond; };
    // A run that ended without a tick would otherwise divide by zero.
    const auto cpu = [](const RunResult& r) { return r.cpuMs / std::max(1, r.ticks); };
    const Stats fullFps = over(full, fps), oneFps = over(one, fps);
    const QString name =
        QStringLiteral("Free-run %1x%1 at FrameRate=%2, zoom Full vs zoom 1").arg(size).arg(rate);
    return {rig.rowName(name),
            QStringLiteral("%1 sets/s").arg(fullFps.median, 0, 'f', 2),
            QStringLiteral("%1 sets/s").arg(oneFps.median, 0, 'f', 2),
            QString::number(fullFps.median / oneFps.median, 'f', 2),
            QStringLiteral(">= 0.95"),
            QStringLiteral("Full %1-%2, zoom 1 %3-%4 sets/s; CPU per set Full %5, zoom 1 %6 ms; "
                           "%7 ticks each, in turn")
                .arg(fullFps.min, 0, 'f', 2)
                .arg(fullFps.max, 0, 'f', 2)
                .arg(oneFps.min, 0, 'f', 2)
                .arg(oneFps.max, 0, 'f', 2)
                .arg(over(full, cpu).median, 0, 'f', 2)
                .arg(over(one, cpu).median, 0, 'f', 2)
                .arg(ticks)};
}

}  // namespace

// Alternates runs of the window with samples of the naive floor, then builds four rows: the rate,
// the rest of the period, the CPU per set and the large pages.
std::vector<Row> freeRun(bool quick) {
    const int rate = 60;
    const double frameMs = 1000.0 / rate;
    const int ticks = quick ? 10 : 600;
    const int repetitions = quick ? 1 : 5;
    // Each floor sample sleeps one frame time, 16.667 ms, so 60 of them add about a second to the
    // 10 seconds of a 600-tick run.
    const int floorSamples = quick ? 3 : 60;
    // The floor is built on this rig's window, so the rig is declared first and destroyed last.
    RigWindow rig(rampRig(640, 480, rate));
    // Beside the window, and measured in turn with its runs so that the machine's load weighs on
    // both alike.
    NaiveQt floor(rig.window(), true);
    std::vector<RunResult> runs;
    std::vector<double> floors;
    for (int r = 0; r < repetitions; ++r) {
        runs.push_back(runTicks(rig.window(), ticks));
        floors.push_back(restFloorMs(floor, frameMs, floorSamples));
    }
    const Stats fps = over(runs, [](const RunResult& r) { return r.setsPerSecond; });
    const Stats cpu = over(runs, [](const RunResult& r) { return r.cpuMs / r.ticks; });
    const QString name =
        QStringLiteral("Free-run, 4 x 640x480 at FrameRate=%1, %2 ticks").arg(rate).arg(ticks);
    // The rows are made in the order written, so the large run starts only when the measurements
    // above it are complete.
    return {
        {rig.rowName(name), QStringLiteral("%1 sets/s").arg(fps.median, 0, 'f', 2),
         QStringLiteral("%1 sets/s").arg(rate),
         QStringLiteral("%1 %").arg(100.0 * fps.median / rate, 0, 'f', 1),
         QStringLiteral(">= 99 %"),
         QStringLiteral("%1-%2 sets/s").arg(fps.min, 0, 'f', 2).arg(fps.max, 0, 'f', 2)},
        restRow(runs, floors),
        {QStringLiteral("Free-run CPU per frame set (process CPU over the run)"),
         QStringLiteral("%1 ms").arg(cpu.median, 0, 'f', 3), QStringLiteral("-"),
         QStringLiteral("-"), QStringLiteral("-"), spreadMs(cpu)},
        largeFreeRunRow(quick),
    };
}

// FrameRate=0 sets no pace, so the sets follow each other as fast as the window takes them.
std::vector<Row> soak(bool quick) {
    const int ticks = quick ? 20 : 20000;
    RigWindow rig(rampRig(640, 480, 0));
    // The first sets make the panes' buffers, the backing store and Qt's caches: measured from
    // before them, the soak would count those as growth.
    const RunResult warmUp = runTicks(rig.window(), quick ? 5 : 100);
    // Memory is read directly around the long run, so the difference covers that run alone.
    const double before = residentMiB();
    const RunResult run = runTicks(rig.window(), ticks);
    const double after = residentMiB();
    // The row prints the ticks that really ran, since runTicks can end at its time bound before
    // reaching the number asked for. The plus sign is added by hand because a negative difference
    // brings its own: 100 to 101.5 prints +1.50, 100 to 99.5 prints -0.50.
    return {
        {QStringLiteral("Soak, %1 free-run sets at FrameRate=0, 4 x 640x480").arg(run.ticks),
         QStringLiteral("RSS %1 -> %2 MiB (after %3 sets first)")
             .arg(before, 0, 'f', 1)
             .arg(after, 0, 'f', 1)
             .arg(warmUp.ticks),
         QStringLiteral("failed sets: %1").arg(rig.messages()),
         QStringLiteral("%1%2 MiB").arg(after >= before ? "+" : "").arg(after - before, 0, 'f', 2),
         QStringLiteral("flat, 0 failed"),
         QStringLiteral("%1 sets/s").arg(run.ticks * 1000.0 / run.wallMs, 0, 'f', 0)}};
}

}  // namespace bench
