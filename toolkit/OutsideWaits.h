// The window's waits (a capture waiting for its frame, set-up's waits) answer the window system
// while they hold the user's input back. Work posted to the window's thread that may open a modal
// window, a failure's message box above all, must not run inside such a wait: the box would take
// no click and no key, and the program would hang. Such work is posted with postOutsideWaits()
// and runs from the event loop once no wait is in progress.
#pragma once

#include <QObject>
#include <functional>

namespace yol {

// Runs `work` on `context`'s thread, from its event loop and outside every wait; it is dropped
// with `context`. May be called from any thread.
void postOutsideWaits(QObject* context, std::function<void()> work);

// Whether the window's thread is inside a wait now.
bool insideWait();

// One wait of the window's thread, from its start to its end; waits nest.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace yol
