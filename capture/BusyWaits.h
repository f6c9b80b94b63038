// The window's waits that may be long show the busy cursor while they block it: set-up's fixed
// waits, the first capture's time-out loop, and every wait of a board that will last longer than
// LongWaitMs (a capture waiting for its trigger).
#pragma once

#include <memory>

#include "BoardLink.h"
#include "BusyCursor.h"
#include "Clock.h"

struct MainWindowServices;

namespace yol {

inline constexpr double LongWaitMs = 300;

// The injected busy cursor, or the real one.
BusyCursor& busyCursorOf(const MainWindowServices& services);

// The link both boards share. Its clock is `clock`, except that a wait longer than LongWaitMs
// shows the busy cursor while it lasts.
std::shared_ptr<BoardLink> makeBoardLink(Clock& clock, BusyCursor& cursor);

// Blocks for `ms` with the busy cursor showing.
void waitShowingBusy(Clock& clock, BusyCursor& cursor, double ms);

}  // namespace yol
