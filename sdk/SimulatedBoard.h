// The simulated rig's board: timing, triggers, sync pulses and injected faults, with pictures from
// PatternGenerator. Time is read from the rig's clock and never needs a thread: a capture's end is
// computed when it starts, and the waits sleep until then.
#pragma once

#include <memory>

#include "BoardLink.h"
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
    int32_t applySetupStep() override { return settings_.setupError; }
    QSize pageSize() const override { return {settings_.width, settings_.height}; }

    int32_t start(YolImage& image) override;
    bool busy() override;
    int32_t wait() override;
    void abort() override;

private:
    enum class State { Idle, Armed, Triggered };

    void syncPulse(double startMs, double doneMs) override;
    double frameTimeMs() const;
    double nextExternalPulse(double fromMs) const;
    bool listensToSync() const { return board_ == 1 && settings_.sync == 1; }
    void trigger(double startMs, double doneMs);
    double endMs() const { return state_ == State::Triggered ? doneMs_ : deadlineMs_; }
    int32_t finish();

    int board_;
    std::shared_ptr<BoardLink> link_;
    Clock& clock_;
    BoardSettings settings_;
    CaptureParams params_;
    PatternGenerator pattern_;

    State state_ = State::Idle;
    YolImage* target_ = nullptr;
    int64_t captures_ = 0;
    double armedMs_ = 0;
    double deadlineMs_ = 0;
    double doneMs_ = 0;
    int32_t lastResult_ = 0;  // of a capture that busy() saw end, for the wait that follows
};

}  // namespace yol
