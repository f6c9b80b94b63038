// Capture to screen on an X display: GrabAll(0) + ShowImages + the four panes painted, against
// the naive floor of the same pages copied in and drawn with one drawImage per pane; wall time,
// this process's CPU and the display server's CPU per frame set.
#pragma once

#include "BenchSupport.h"

namespace bench {
std::vector<Row> captureToScreen(bool quick);
}
