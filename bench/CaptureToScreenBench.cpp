// Capture-to-screen benchmark; see CaptureToScreenBench.h.
#include "CaptureToScreenBench.h"

#include <QGuiApplication>

#include "NaiveFloor.h"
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

// The ratios are of CPU per set; the goals say how far below the floor each must lie.
const char* goalOf(QSize size, Zoom zoom) {
    if (zoom != Zoom::Full)
        return "<= 0.8";
    // Only zoom Full depends on the page size: 2048 wide must reach 0.7, 640 wide 0.5.
    return size.width() > 1000 ? "<= 0.7" : "<= 0.5";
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
    // Attached before costsInTurn runs, so the warm-up paintings are counted as well.
    PaintCounter ourPaints;
    for (YolDisplayEx* pane : window.panes())
        pane->installEventFilter(&ourPaints);
    // Built after setZoom because its constructor takes over the window's zoom, pane geometry and
    // pages once and does not follow later changes.
    NaiveFloor floor(window, false);

    const int frames = quick ? 3 : (size.width() > 1000 ? 60 : 300);
    const int repetitions = quick ? 1 : 9;
    const CostPair c =
        costsInTurn([&] { showFrameSet(window); }, [&] { floor.frameSet(); }, frames, repetitions);

    // Every frame set must have painted all four panes, ours and the floor's, or the figures say
    // nothing.
    const int expected = 4 * (3 + frames * repetitions);
    QString name = QStringLiteral("Capture to screen on X, 4 x %1x%2, zoom %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QLatin1String(zoomName(zoom)));
    // A quick run expects 4 * (3 + 3 * 1) = 24 paint events on each side, the first 3 being the
    // warm-up. captureToScreen searches the row names for "NOT PAINTED", so the wording must match
    // there.
    if (ourPaints.count != expected || floor.paints() != expected)
        name += QStringLiteral(" (PANES NOT PAINTED: %1, %2 of %3)")
                    .arg(ourPaints.count)
                    .arg(floor.paints())
                    .arg(expected);
    const QSize pane = window.YolDisplayEx1->size();
    return {name,
            perSet(c.ours),
            perSet(c.floor),
            QString::number(c.ours.cpuMs.median / c.floor.cpuMs.median, 'f', 2),
            QLatin1String(goalOf(size, zoom)),
            QStringLiteral("CPU ours %1, floor %2; panes %3x%4 at %5")
                .arg(spreadMs(c.ours.cpuMs), spreadMs(c.floor.cpuMs))
                .arg(pane.width())
                .arg(pane.height())
                .arg(window.YolDisplayEx1->Zoom(), 0, 'f', 3)};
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
    if (onX)
        return rows;
    // Reached only by a quick run off X: the measured figures are dropped and only the rows marked
    // as unpainted are passed on.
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
