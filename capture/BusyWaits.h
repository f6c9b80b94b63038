// The window's busy cursor: the injected one or the real one, and a fixed wait that shows it.
#pragma once

#include "BusyCursor.h"
#include "Clock.h"
#include "WindowWaits.h"

struct MainWindowServices;

namespace yol {

// The injected busy cursor, or the real one.
BusyCursor& busyCursorOf(const MainWindowServices& services);

// Blocks for `ms` with the busy cursor showing.
void waitShowingBusy(Clock& clock, BusyCursor& cursor, double ms);

}  // namespace yol
