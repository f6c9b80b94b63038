// One GenICam camera on Aravis: opened by the name a settings file gives it, set to its pixel
// format, and streaming into frame buffers allocated once. Its calls run on the caller's thread
// and never wait on a camera without bound: triggers, the check that a silent camera still
// answers, and the release go through the camera's command thread. Aravis fills the buffers on a
// thread of its own and reports a lost connection from another.
#pragma once

#include <arv.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "GenICamCommands.h"

namespace yol::genicam {

// What a board's settings ask of each of its cameras at Open.
struct CameraSetup {
    int fakeFrameRate = 30;  // frames per second of an in-process fake camera
    std::string pixelFormat = "Mono8";
    int packetSize = 0;  // GigE stream packet size; 0: the largest the link takes
    bool gainGiven = false;
    double gain = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// A complete frame that the camera holds until it is released; rows of `format`.
struct FrameView {
    const uint8_t* pixels = nullptr;
    ArvPixelFormat format = 0;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    uint64_t timestampNs = 0;      // the camera's own clock
    uint64_t hostTimestampNs = 0;  // its arrival, on hostTimeNs()'s clock
};

class Camera {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    enum class Frame { Waiting, Held, Failed };
    // How long a close waits for the release of a camera that is not known lost.
    static constexpr std::chrono::milliseconds ReleaseWait{300};

    Camera() = default;
    ~Camera() { close(); }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // `name`: an Aravis device id, an IPv4 address, or fake:SERIAL for an in-process fake camera,
    // which then runs at the setup's frame rate whatever its trigger settings.
    int32_t open(const std::string& name, const CameraSetup& setup);
    // Hands the camera to its command thread for release; finishClose() waits for that, up to
    // `deadline`, unless the camera is known lost. Both cameras of a board are let go together.
    void beginClose();
    void finishClose(TimePoint deadline);
    void close();

    int32_t size(int& width, int& height);
    // Sets the region (the setup's offset, this size), allocates the frame buffers and starts
    // the acquisition.
    int32_t startStream(int width, int height);

    int32_t setExposure(int microseconds);  // clamped to what the camera takes
    int32_t setBlackLevel(double level);    // clamped; ignored by a camera without one
    // 1: software trigger where the camera has one, else free run; 2: hardware trigger on `line`.
    int32_t setTrigger(int mode, const std::string& line);
    // Sends the exposure out on `line` where the camera has the standard line features; a camera
    // without them is left as it is.
    int32_t setSyncOutput(const std::string& line);

    // A capture: arm() notes its start (frames that began before it are dropped) and queues the
    // software trigger; poll() and waitUntil() then look for the first complete frame after it.
    int32_t arm(uint64_t startNs);
    Frame poll();
    Frame waitUntil(TimePoint deadline);  // Waiting only once the deadline has passed
    // Why no frame came by the capture's deadline: 4007, a failed trigger's code, 4005 or 4004.
    // Waits a moment at most.
    int32_t verdict();
    int32_t failure() const { return m_failure; }
    const FrameView& frame() const { return m_frame; }
    void releaseFrame();
    int incompleteFrames() const { return m_incomplete; }
    int retriggers() const { return m_retriggers; }  // software triggers sent again this capture
    // When the last software trigger left this host (real-time clock, ns); 0 before the first.
    uint64_t lastTriggerNs() const { return m_commands ? m_commands->lastTriggerNs() : 0; }

    // The host's clock that frames' system timestamps are taken on, in ns.
    static uint64_t hostTimeNs();

private:
    // The registry's claim on the device a name resolved to.
    struct Claim {
        std::string key;
        uint64_t token = 0;
        bool take(const std::string& name);
    };
    int32_t openDevice(const std::string& name, int fakeFrameRate);
    int32_t openFake(const std::string& name, int fakeFrameRate, Claim& claim);
    int32_t openGigE(const std::string& address, Claim& claim);
    int32_t openById(const std::string& name, Claim& claim);
    int32_t configure(const CameraSetup& setup);
    int32_t setPacketSize(int packetSize);
    int32_t setGain(double gain);
    int32_t startAcquisition();
    bool lost() const;
    bool fits(ArvBuffer* buffer, FrameView& view) const;
    Frame take(ArvBuffer* buffer);
    void retriggerWhenDue();

    std::unique_ptr<CameraCommands> m_commands;
    std::unique_ptr<CameraCommands> m_closing;  // between beginClose() and finishClose()
    std::string m_localAddress;                 // of a GigE camera: the interface that reaches it
    ArvCamera* m_camera = nullptr;              // owned by m_commands
    ArvStream* m_stream = nullptr;              // owned by m_commands
    bool m_softwareTrigger = false;
    bool m_acquiring = false;
    ArvPixelFormat m_format = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_bufferSize = 0;
    double m_exposureMin = 0, m_exposureMax = 0;
    double m_blackMin = 0, m_blackMax = 0;
    bool m_hasBlackLevel = false;
    std::chrono::milliseconds m_exposure{5};
    std::chrono::milliseconds m_framePeriod{0};

    uint64_t m_startNs = 0;
    TimePoint m_lastTrigger;
    int m_incomplete = 0;
    int m_retriggers = 0;
    int32_t m_triggerFailure = 0;  // of a trigger this capture sent
    ArvBuffer* m_held = nullptr;
    FrameView m_frame;
    int32_t m_failure = 0;
};

}  // namespace yol::genicam
