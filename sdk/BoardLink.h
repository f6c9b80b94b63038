// The cable between the two boards of one rig: board 0's sync output to board 1's trigger input,
// and the common origin of the external trigger pulses.
#pragma once

#include <memory>

#include "Clock.h"

namespace yol {

class SyncReceiver {
public:
    virtual ~SyncReceiver() = default;
    // A capture of the sending board started at `startMs` and will complete at `doneMs`.
    virtual void syncPulse(double startMs, double doneMs) = 0;
};

class BoardLink {
public:
    explicit BoardLink(Clock& clock = steadyClock()) : clock_(clock), epochMs_(clock.nowMs()) {}

    Clock& clock() const { return clock_; }
    double epochMs() const { return epochMs_; }

    void attach(int board, SyncReceiver* receiver) { receivers_[board & 1] = receiver; }
    void detach(int board, SyncReceiver* receiver) {
        if (receivers_[board & 1] == receiver)
            receivers_[board & 1] = nullptr;
    }
    // Board 0's sync output is the only one wired; board 1 decides whether its input listens.
    void sendSync(int fromBoard, double startMs, double doneMs) const {
        if (fromBoard == 0 && receivers_[1])
            receivers_[1]->syncPulse(startMs, doneMs);
    }

private:
    Clock& clock_;
    double epochMs_;
    SyncReceiver* receivers_[2] = {nullptr, nullptr};
};

}  // namespace yol
