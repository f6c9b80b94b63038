// The sync monitor's cost; see MonitorBench.h.
#include "MonitorBench.h"

#include "FreeRunner.h"
#include "RigWindow.h"
#include "SyncMonitorWindow.h"
#include "frmMain.h"

namespace bench {

std::vector<Row> monitor(bool quick) {
    const int ticks = quick ? 10 : 300;
    const int repetitions = quick ? 1 : 5;
    RigWindow rig(rampRig(640, 480, 60));
    frmMain& w = rig.window();
    // Made once, so that every open run pays only for showing it.
    w.toggleSyncMonitor();
    w.toggleSyncMonitor();
    std::vector<double> open, closed;
    // In turn, so that the machine's load weighs on both alike.
    for (int r = 0; r < repetitions; ++r) {
        const RunResult shut = runTicks(w, ticks);
        closed.push_back(shut.cpuMs / shut.ticks);
        w.toggleSyncMonitor();
        const RunResult shown = runTicks(w, ticks);
        open.push_back(shown.cpuMs / shown.ticks);
        w.toggleSyncMonitor();
    }
    const Stats o = statsOf(open);
    const Stats c = statsOf(closed);
    return {{QStringLiteral("Free-run CPU per set, monitor open vs closed"),
             QStringLiteral("%1 ms").arg(o.median, 0, 'f', 3),
             QStringLiteral("%1 ms").arg(c.median, 0, 'f', 3),
             QString::number(o.median / c.median, 'f', 2), QStringLiteral("<= 1.05"),
             QStringLiteral("open %1, closed %2; 4 x 640x480 at FrameRate=60, %3 ticks a run")
                 .arg(spreadMs(o), spreadMs(c))
                 .arg(ticks)}};
}

}  // namespace bench
