// The waits of the window's thread (a capture waiting for its frame or trigger, set-up's fixed
// waits and time-out loop). Meanwhile the window keeps answering the window system: pings, exposed
// areas drawn again from what was drawn last, a close; it takes no input and runs no timer. A long
// wait shows the busy cursor. Once a close has come, no wait blocks any more.
#pragma once

#include <memory>

#include "BoardLink.h"
#include "BusyCursor.h"
#include "Clock.h"
#include "HeldInput.h"

namespace yol {

// Waits longer than this show the busy cursor.
inline constexpr double LongWaitMs = 300;
// The longest a wait goes without answering the window system.
inline constexpr double AnswerEveryMs = 20;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Delivers what the window system sent meanwhile (pings, exposures, close requests, the
    // user's input) and what is posted to the windows; no timer runs.
    virtual void answer() = 0;
};

// The toolkit's own.
WindowSystem& qtWindowSystem();

class WindowWaits final : public Clock {
public:
    WindowWaits(Clock& clock, BusyCursor& cursor, WindowSystem& windowSystem);

    double nowMs() const override { return m_clock.nowMs(); }
    int64_t originNs() const override { return m_clock.originNs(); }
    // Returns early, and at once from then on, when a close has come.
    void sleepUntilMs(double deadline) override;
    // Answers between slices of at most AnswerEveryMs; once a close has come, only asks whether
    // the event is there already.
    bool waitForEvent(double deadline, const std::function<bool(double untilMs)>& arrived) override;

    // True while the window's thread is inside one of these waits.
    bool waiting() const { return m_depth > 0; }
    // A close has come: every wait ends now, and the capture that waited is over.
    void abandon() {
        m_abandoned = true;
        m_input.drop();
    }
    bool abandoned() const { return m_abandoned; }

private:
    class Inside;  // one wait, from its start to its end
    bool answer();

    Clock& m_clock;
    BusyCursor& m_cursor;
    WindowSystem& m_windowSystem;
    HeldInput m_input;
    int m_depth = 0;
    bool m_answering = false;
    bool m_abandoned = false;
    double m_answeredMs = -1e300;
};

// The link both boards share, whose clock is `waits`; the link keeps them alive.
std::shared_ptr<BoardLink> makeBoardLink(std::shared_ptr<WindowWaits> waits);

}  // namespace yol
