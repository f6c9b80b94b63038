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
    explicit BoardLink(Clock& clock = steadyClock()) : m_clock(clock), m_epochMs(clock.nowMs()) {}

    Clock& clock() const { return m_clock; }
    double epochMs() const { return m_epochMs; }

    void attach(int board, SyncReceiver* receiver) { m_receivers[board & 1] = receiver; }
    void detach(int board, SyncReceiver* receiver) {
        if (m_receivers[board & 1] == receiver)
            m_receivers[board & 1] = nullptr;
    }
    // Board 0's sync output is the only one wired; board 1 decides whether its input listens.
    void sendSync(int fromBoard, double startMs, double doneMs) const {
        if (fromBoard == 0 && m_receivers[1])
            m_receivers[1]->syncPulse(startMs, doneMs);
    }

private:
    Clock& m_clock;
    double m_epochMs;
    SyncReceiver* m_receivers[2] = {nullptr, nullptr};
};

}  // namespace yol
