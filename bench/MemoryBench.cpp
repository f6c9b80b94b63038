// Memory benchmark; see MemoryBench.h.
#include "MemoryBench.h"

#include "RigWindow.h"

namespace bench {

// Shows frame sets one after another in a single window and compares the resident memory noted
// part-way with that at the end, so that growth from start-up and first use stays out of the
// difference.
std::vector<Row> memory(bool quick) {
    RigWindow rig(rampRig(640, 480, 0));
    const int early = quick ? 10 : 100;
    const int late = quick ? 50 : 10000;
    double atEarly = 0;
    for (int i = 1; i <= late; ++i) {
        showFrameSet(rig.window());
        // `early` must lie between 1 and `late`, or atEarly stays 0.
        if (i == early)
            atEarly = residentMiB();
    }
    const double atLate = residentMiB();
    return {{QStringLiteral("Memory, RSS after %1 vs %2 frame sets").arg(late).arg(early),
             QStringLiteral("%1 MiB").arg(atLate, 0, 'f', 2),
             QStringLiteral("%1 MiB").arg(atEarly, 0, 'f', 2),
             QStringLiteral("%1%2 MiB")
                 .arg(atLate >= atEarly ? "+" : "")
                 .arg(atLate - atEarly, 0, 'f', 2),
             QStringLiteral("<= +1 MiB"), QStringLiteral("-")}};
}

}  // namespace bench
