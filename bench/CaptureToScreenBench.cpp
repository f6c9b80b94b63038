// Capture-to-screen benchmark; see CaptureToScreenBench.h.
#include "CaptureToScreenBench.h"

#include <QGuiApplication>
#include <array>

#include "NaiveQt.h"
#include "PageRead.h"
#include "PaneRaster.h"
#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

// Compares the CPU cost of a displayed frame set with that of the naive floor, over two page sizes
// and three zooms. For each combination, measure opens a rig, sets the zoom, builds the floor
// beside the window and lets costsInTurn alternate the two, then checks the paint counts before it
// builds the row. Without an X display a full run returns one skipped row at once, while a quick
// run measures everything but reports only whether the panes were painted.
enum class Zoom { One, Full, TwoAndAHalf };

const char* zoomName(Zoom zoom) {
    switch (zoom) {
        case Zoom::One:
            return "1";
        case Zoom::Full:
            return "Full";
        case Zoom::TwoAndAHalf:
            return "2.5";
    }
    return "";
}

// Through the window's own zoom commands, as a user sets them.
void setZoom(frmMain& window, Zoom zoom) {
    if (zoom == Zoom::Full) {
        window.cmdDispFull_Click();
        return;
    }
    // Zoom 1 is the fixed starting point, so the three steps up do not depend on the zoom set
    // before.
    window.cmdDisp1_Click();
    if (zoom == Zoom::TwoAndAHalf)
        for (int i = 0; i < 3; ++i)
            window.cmdDispPlus_Click();
}

// The ratios are of CPU per set; the goals say how far below naive Qt's each must lie.
const char* goalOf(Zoom zoom) {
    return zoom == Zoom::Full ? "<= 0.4" : "<= 0.5";
}

QString perSet(const Cost& c) {
    QString text = QStringLiteral("CPU %1 ms (wall %2")
                       .arg(c.cpuMs.median, 0, 'f', 3)
                       .arg(c.wallMs.median, 0, 'f', 3);
    // Both figures are zero when the server's clock could not be read, and the server part is then
    // left out.
    if (c.serverMs.max > 0 || c.serverMs.median > 0)
        text += QStringLiteral(", X server %1").arg(c.serverMs.median, 0, 'f', 3);
    return text + QStringLiteral(")");
}

Row measure(QSize size, Zoom zoom, bool quick) {
    RigWindow rig(rampRig(size.width(), size.height(), 0));
    frmMain& window = rig.window();
    setZoom(window, zoom);
    PaintCounter ourPaints;
    for (YolDisplayEx* pane : window.panes())
        pane->installEventFilter(&ourPaints);
    NaiveQt naive(window, false);

    const int frames = quick ? 3 : (size.width() > 1000 ? 60 : 300);
    const int repetitions = quick ? 1 : 9;
    const CostPair c =
        costsInTurn([&] { showFrameSet(window); }, [&] { naive.frameSet(); }, frames, repetitions);

    // Every frame set must have painted all four panes, ours and naive Qt's, or the figures say
    // nothing.
    const int expected = 4 * (3 + frames * repetitions);
    QString name = QStringLiteral("Capture to screen on X, 4 x %1x%2, zoom %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QLatin1String(zoomName(zoom)));
    if (ourPaints.count != expected || naive.paints() != expected)
        name += QStringLiteral(" (PANES NOT PAINTED: %1, %2 of %3)")
                    .arg(ourPaints.count)
                    .arg(naive.paints())
                    .arg(expected);
    const QSize pane = window.YolDisplayEx1->size();
    return {name,
            perSet(c.ours),
            perSet(c.other),
            QString::number(c.ours.cpuMs.median / c.other.cpuMs.median, 'f', 2),
            QLatin1String(goalOf(zoom)),
            QStringLiteral("CPU ours %1, naive Qt %2; panes %3x%4 at %5")
                .arg(spreadMs(c.ours.cpuMs), spreadMs(c.other.cpuMs))
                .arg(pane.width())
                .arg(pane.height())
                .arg(window.YolDisplayEx1->Zoom(), 0, 'f', 3)};
}

// The Full view alone, the pages already there: ShowImages and the four panes painted, against
// the least any view of them must do, reading each of their pixels once.
Row fullViewRow(bool quick) {
    const QSize size(2048, 1536);
    RigWindow rig(rampRig(size.width(), size.height(), 0));
    frmMain& window = rig.window();
    setZoom(window, Zoom::Full);
    window.GrabAll(0);
    const std::array<const QImage*, 4> pages = {
        &window.YolImage1.page(0), &window.YolImage1.page(1), &window.YolImage2.page(0),
        &window.YolImage2.page(1)};
    uint64_t sum = 0;
    const int frames = quick ? 3 : 100;
    const int repetitions = quick ? 1 : 9;
    const CostPair c = costsInTurn(
        [&] {
            window.ShowImages();
            paintPending(window);
        },
        [&] {
            for (const QImage* page : pages)
                sum += sumOfLevels(*page);
        },
        frames, repetitions);
    // Of ours, the reduction alone: the panes' kernels on the same pages into the same pixels.
    const YolDisplayEx& pane = *window.YolDisplayEx1;
    const QRect shown = yol::shownPixels(size, pane.Zoom(), pane.ViewOrigin(), pane.size());
    std::array<yol::PaneRaster, 4> rasters;
    const Stats reduction = timePerFrame(
        [&] {
            for (int k = 0; k < 4; ++k)
                sum += rasters[k]
                           .render(*pages[k], pane.Zoom(), pane.ViewOrigin(), shown)
                           .constBits()[0];
        },
        frames, repetitions);
    // And the same view at zoom 1, where the pane reads only the page pixels it shows: what the
    // painting costs besides the reduction.
    setZoom(window, Zoom::One);
    const Cost atOne = costsInTurn(
                           [&] {
                               window.ShowImages();
                               paintPending(window);
                           },
                           [] {}, frames, repetitions)
                           .ours;
    setZoom(window, Zoom::Full);
    keep(sum);
    return {QStringLiteral("Full view, 4 x %1x%2, vs the pages read once")
                .arg(size.width())
                .arg(size.height()),
            QStringLiteral("CPU %1 ms").arg(c.ours.cpuMs.median, 0, 'f', 3),
            QStringLiteral("CPU %1 ms").arg(c.other.cpuMs.median, 0, 'f', 3),
            QString::number(c.ours.cpuMs.median / c.other.cpuMs.median, 'f', 2),
            QStringLiteral("<= 2.5"),
            QStringLiteral("CPU ours %1, read once %2; of ours the reduction alone %3 ms (wall, "
                           "kernels %4); the same view at zoom 1 %5 ms")
                .arg(spreadMs(c.ours.cpuMs), spreadMs(c.other.cpuMs))
                .arg(reduction.median, 0, 'f', 3)
                .arg(QLatin1String(rasters[0].reductionForm()))
                .arg(atOne.cpuMs.median, 0, 'f', 3)};
}

}  // namespace

std::vector<Row> captureToScreen(bool quick) {
    std::vector<Row> rows;
    const bool onX = onXDisplay();
    // Off X the figures would not be what users get; a quick run still drives the harness.
    if (!onX && !quick)
        return {{QStringLiteral("Capture to screen on X"),
                 QStringLiteral("skipped: no X display (platform %1)")
                     .arg(QGuiApplication::platformName()),
                 "-", "-", "-", "-"}};
    for (const QSize size : {QSize(640, 480), QSize(2048, 1536)})
        for (const Zoom zoom : {Zoom::One, Zoom::Full, Zoom::TwoAndAHalf})
            rows.push_back(measure(size, zoom, quick));
    rows.push_back(fullViewRow(quick));
    if (onX)
        return rows;
    QStringList faults;
    for (const Row& r : rows)
        if (r.name.contains(QLatin1String("NOT PAINTED")))
            faults << r.name;
    return {
        {QStringLiteral("Capture to screen on X"),
         QStringLiteral("skipped: no X display (platform %1)").arg(QGuiApplication::platformName()),
         "-", "-", "-",
         faults.isEmpty() ? QStringLiteral("harness ran offscreen, all panes painted")
                          : faults.join(QStringLiteral("; "))}};
}

}  // namespace bench
