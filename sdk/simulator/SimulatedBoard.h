// The simulated rig's board: timing, triggers, sync pulses and injected faults, with pictures from
// PatternGenerator. Time is read from the rig's clock and never needs a thread: a capture's end is
// computed when it starts, and the waits sleep until then.
#pragma once

#include <memory>

#include "BoardLink.h"
#include "FrameInfo.h"
#include "FrameSource.h"
#include "PatternGenerator.h"

namespace yol {

class SimulatedBoard final : public FrameSource, private SyncReceiver {
public:
    SimulatedBoard(int board, std::shared_ptr<BoardLink> link);
    ~SimulatedBoard() override;

    int32_t open(const BoardSettings& settings, CaptureParams& initial) override;
    void close() override;
    int32_t apply(const CaptureParams& params) override;
    int32_t applySetupStep() override { return m_settings.setupError; }
    QSize pageSize() const override { return {m_settings.width, m_settings.height}; }

    int32_t start(YolImage& image) override;
    bool busy() override;
    int32_t wait() override;
    void abort() override;

private:
    enum class State { Idle, Armed, Triggered };

    void syncPulse(double startMs, double doneMs) override;
    double frameTimeMs() const;
    double nextExternalPulse(double fromMs) const;
    bool listensToSync() const { return m_board == 1 && m_settings.sync == 1; }
    // A capture's frames start at `startMs` (plus `delayNs`, the sync cable's) and are taken by
    // `doneMs`; frames that arrive incomplete are skipped first, one frame time each.
    void trigger(double startMs, double doneMs, int64_t delayNs = 0);
    FrameInfo frameOfPage(int page) const;
    double endMs() const { return m_state == State::Triggered ? m_doneMs : m_deadlineMs; }
    int32_t finish();

    int m_board;
    std::shared_ptr<BoardLink> m_link;
    Clock& m_clock;
    BoardSettings m_settings;
    CaptureParams m_params;
    PatternGenerator m_pattern;

    State m_state = State::Idle;
    YolImage* m_target = nullptr;
    int64_t m_captures = 0;
    double m_armedMs = 0;
    double m_deadlineMs = 0;
    double m_doneMs = 0;
    int32_t m_lastResult = 0;  // of a capture that busy() saw end, for the wait that follows
    uint64_t m_frames = 0;     // frames the channels' cameras produced since Open
    FrameInfo m_frame;         // of the capture in progress, before each channel's jitter
};

}  // namespace yol
