// A camera and the thread that owns it, as the window's thread uses them: each operation is a job
// for the owner thread, and the window's thread waits for its answer within a bound. A capture
// runs on the owner thread while the window's thread polls or waits for its outcome; settings
// sent meanwhile are applied after it, in the order they were sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "GenICamCamera.h"  // Aravis and GLib before any Qt header

#include <QImage>

namespace yol::genicam {

class OwnerThread;

class OwnedCamera {
public:
    using Clock = Camera::Clock;
    using TimePoint = Camera::TimePoint;
    enum class Outcome { Idle, Waiting, Held, Failed };
    // How long a close waits for the release of a camera that is not known lost; closes that
    // follow each other closely share one such wait.
    static constexpr std::chrono::milliseconds ReleaseWait{300};

    OwnedCamera();
    ~OwnedCamera();  // lets the camera go without waiting
    OwnedCamera(const OwnedCamera&) = delete;
    OwnedCamera& operator=(const OwnedCamera&) = delete;

    int32_t open(const std::string& name, const CameraSetup& setup);
    int32_t size(int& width, int& height);
    int32_t startStream(int width, int height);
    // A setting, applied after whatever the owner thread has queued. An answer that takes
    // longer than a moment is not waited for: the setting is applied when the camera answers,
    // and a failure is returned by the next call that waits or arms.
    int32_t change(std::function<int32_t(Camera&)> setting);

    // A capture until `deadline`; returns at once. A camera known lost fails it at once with
    // 4007, and is asked meanwhile whether it answers again.
    int32_t arm(TimePoint deadline);
    Outcome outcome(int32_t& code);
    // Waits until the capture has an outcome, or `until`.
    Outcome waitOutcome(TimePoint until, int32_t& code);
    // The frame of a capture whose outcome is Held; it stays valid until endCapture().
    const FrameView& frame() const { return m_frame; }
    // Why a capture the owner thread did not end in time has no frame: 4007, 4005 or 4004.
    int32_t verdictNow() const;
    // Ends the capture in progress, if any, and gives its frame back to the stream.
    void endCapture();
    // The held Mono8 frame as a page of its own, without a copy, where its rows are laid out as a
    // page's and the stream can spare the buffer; a null image otherwise. The buffer goes back to
    // the stream when the last copy of the image is gone, whichever thread drops it.
    QImage lendFrame();

    // What the camera or Aravis said of the last operation that failed with `code`, where it
    // said more than the code; empty otherwise.
    std::string why(int32_t code) const;

    // The camera was lost and has answered since: it is to be opened again before it is used.
    bool regained() const;

    // Frames lost for want of a buffer and incomplete frames skipped, as of the last capture.
    uint64_t underruns() const;
    uint64_t incompleteFrames() const;

    // Lets the camera go; finishRelease() waits for that up to `deadline` unless the camera is
    // known lost.
    void beginRelease();
    void finishRelease(TimePoint deadline);
    // The deadline for finishRelease() of a close starting now.
    static TimePoint releaseDeadline();

private:
    struct Shared;
    int32_t call(std::function<int32_t(Camera&)> job, std::chrono::milliseconds wait,
                 int32_t ifUnanswered);
    int32_t takeLateFailure();
    void askWhetherItAnswers();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<OwnerThread> m_thread;
    std::vector<std::future<int32_t>> m_unanswered;
    FrameView m_frame;
};

}  // namespace yol::genicam
