// The commands to one camera that a capture or a close must not wait on, sent from a thread of
// the camera's own: software triggers, the check that the camera still answers, and the release
// of the camera. A camera that stopped answering then blocks only that thread, for as long as
// Aravis's retries last (about 2.5 s a command on GigE Vision).
#pragma once

#include <arv.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace yol::genicam {

class CameraCommands {
public:
    // Takes over the reference to `camera`, and the claim `key`/`token` that the release ends.
    CameraCommands(ArvCamera* camera, std::string key, uint64_t token);
    // Releases the camera without waiting, if release() was not called.
    ~CameraCommands();
    CameraCommands(const CameraCommands&) = delete;
    CameraCommands& operator=(const CameraCommands&) = delete;

    // Takes over the reference to the camera's stream, released with the camera.
    void adoptStream(ArvStream* stream);

    // Queues a software trigger and returns at once.
    void trigger();
    // True while a trigger is queued or being sent.
    bool triggerPending() const;
    // The code of the last trigger that failed since the last call, or 0.
    int32_t takeTriggerFailure();
    // When the last trigger went out, on the host's real-time clock in ns; 0 before the first.
    uint64_t lastTriggerNs() const;

    // True once Aravis reported the control lost, or a command went unanswered.
    bool lost() const;
    // True when the camera answered a register read within `limit`; a camera that did not is
    // taken as lost.
    bool answers(std::chrono::milliseconds limit);

    // Stops the acquisition when `stopAcquisition` and the camera is not lost, then drops the
    // stream and the camera and ends the claim, on the thread. Returns at once.
    void release(bool stopAcquisition);
    // Waits until the release has ended, or `deadline`; true when it has.
    bool waitReleased(std::chrono::steady_clock::time_point deadline);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_releasing = false;
};

}  // namespace yol::genicam
