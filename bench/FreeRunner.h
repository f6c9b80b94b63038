// Free-run through the window's own Freerun button and timer, with the period split into the
// capture, the rest of the tick, the painting and the event loop.
#pragma once

#include <functional>

#include "BenchSupport.h"

class frmMain;

namespace bench {

struct RunResult {
    int ticks = 0;
    double setsPerSecond = 0;  // from the first tick's start to the last one's
    double wallMs = 0;
    double cpuMs = 0;
    // Per tick, in milliseconds: the capture as the window timed it, the rest of the tick, the
    // painting that follows it, and everything else the event loop did.
    double captureMs = 0;
    double restOfTickMs = 0;
    double paintMs = 0;
    double panePaintMs = 0;   // of paintMs: the four panes
    double otherPaintMs = 0;  // of paintMs: the other widgets (the time box); the rest is the flush
    double loopMs = 0;
};

// Runs free-run until `ticks` ticks have run. `cpuMs` is the CPU clock read before and after.
RunResult runTicks(frmMain& window, int ticks, const std::function<double()>& cpuMs = processCpuMs);

}  // namespace bench
