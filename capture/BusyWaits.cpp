// The window's long waits; see BusyWaits.h.
#include "BusyWaits.h"

#include "MainWindowServices.h"

namespace yol {
namespace {

class BusyWaitClock final : public Clock {
public:
    BusyWaitClock(Clock& clock, BusyCursor& cursor) : m_clock(clock), m_cursor(cursor) {}

    double nowMs() const override { return m_clock.nowMs(); }
    int64_t originNs() const override { return m_clock.originNs(); }
    void sleepUntilMs(double deadline) override {
        if (deadline - m_clock.nowMs() <= LongWaitMs) {
            m_clock.sleepUntilMs(deadline);
            return;
        }
        const BusyScope busy(m_cursor);
        m_clock.sleepUntilMs(deadline);
    }

private:
    Clock& m_clock;
    BusyCursor& m_cursor;
};

// The link and the clock it reads, which lives as long as the link does.
struct LinkWithClock {
    LinkWithClock(Clock& clock, BusyCursor& cursor) : waits(clock, cursor), link(waits) {}
    BusyWaitClock waits;
    BoardLink link;
};

}  // namespace

BusyCursor& busyCursorOf(const MainWindowServices& services) {
    return services.busyCursor ? *services.busyCursor : qtBusyCursor();
}

std::shared_ptr<BoardLink> makeBoardLink(Clock& clock, BusyCursor& cursor) {
    auto both = std::make_shared<LinkWithClock>(clock, cursor);
    return std::shared_ptr<BoardLink>(both, &both->link);
}

void waitShowingBusy(Clock& clock, BusyCursor& cursor, double ms) {
    const BusyScope busy(cursor);
    clock.sleepMs(ms);
}

}  // namespace yol
