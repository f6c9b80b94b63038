// The window's busy cursor; see BusyWaits.h.
#include "BusyWaits.h"

#include "MainWindowServices.h"

namespace yol {

BusyCursor& busyCursorOf(const MainWindowServices& services) {
    return services.busyCursor ? *services.busyCursor : qtBusyCursor();
}

void waitShowingBusy(Clock& clock, BusyCursor& cursor, double ms) {
    const BusyScope busy(cursor);
    clock.sleepMs(ms);
}

}  // namespace yol
