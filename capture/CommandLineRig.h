// Both boards for the command line, without a window: opened with one settings file and set up
// for four-channel capture in the window's steps and waits, then one set captured at a time.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "BoardLink.h"
#include "Clock.h"
#include "FrameSet.h"
#include "StoppableClock.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace yol {

struct RigFailure {
    QString message;  // what failed, with the board's detail where it gives one
    int32_t code = 0;
};

class CommandLineRig {
public:
    // Once `stopAsked` says so, every wait ends within StoppableClock::StopCheckMs.
    explicit CommandLineRig(
        Clock& clock, std::function<bool()> stopAsked = [] { return false; });
    ~CommandLineRig();
    CommandLineRig(const CommandLineRig&) = delete;
    CommandLineRig& operator=(const CommandLineRig&) = delete;

    // Opens both boards with `settingsFile`, sets them up and makes the first capture, which
    // fails when its trigger does not come within FirstCaptureTimeoutMs.
    std::optional<RigFailure> setUp(const QString& settingsFile);
    // One set of both boards, as the window's Grab captures it; `set` names it in a failure.
    std::optional<RigFailure> capture(int64_t set);
    // The pages of the last capture and their frame data.
    FrameSet lastSet() const;
    // A stop cut a wait short: the capture or set-up that waited did not end, whatever it
    // returned.
    bool interrupted() const { return m_waits.cut(); }

    static constexpr double FirstCaptureTimeoutMs = 5000;

private:
    std::optional<RigFailure> openBoard(YolVideo& board, int index);
    std::optional<RigFailure> setUpChannels();
    std::optional<RigFailure> firstCapture();
    RigFailure captureFailure(const QString& what);
    // Both boards' captures stopped, failures ignored.
    void abortCaptures();

    StoppableClock m_waits;
    std::shared_ptr<BoardLink> m_link;
    YolVideo m_board0;
    YolVideo m_board1;
    YolImage m_image0;
    YolImage m_image1;
};

}  // namespace yol
