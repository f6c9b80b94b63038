// One GenICam camera on Aravis: opened by the name a settings file gives it, set to Mono8, and
// streaming into frame buffers allocated once. Its calls run on the caller's thread; Aravis fills
// the buffers on a thread of its own and reports a lost connection from another.
#pragma once

#include <arv.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace yol::genicam {

// A complete Mono8 frame that the camera holds until it is released.
struct FrameView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class Camera {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Frame { Waiting, Held, Failed };

    Camera() = default;
    ~Camera() { close(); }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // `name`: an Aravis device id, an IP address, or fake:SERIAL for an in-process fake camera,
    // which then runs at `fakeFrameRate` frames per second whatever its trigger settings.
    int32_t open(const std::string& name, int fakeFrameRate);
    void close();

    int32_t size(int& width, int& height);
    // Sets the page size, allocates the frame buffers and starts the acquisition.
    int32_t startStream(int width, int height);

    int32_t setExposure(int microseconds);  // clamped to what the camera takes
    int32_t setBlackLevel(double level);    // clamped; ignored by a camera without one
    // 1: software trigger where the camera has one, else free run; 2: hardware trigger on `line`.
    int32_t setTrigger(int mode, const std::string& line);

    // A capture: arm() drops the frames that arrived before it and sends the software trigger;
    // poll() and waitUntil() then look for the frame that follows.
    int32_t arm();
    Frame poll();
    Frame waitUntil(TimePoint deadline);  // Waiting only once the deadline has passed
    int32_t failure() const { return m_failure; }
    const FrameView& frame() const { return m_frame; }
    void releaseFrame();

private:
    static void controlLost(ArvDevice* device, gpointer self);
    int32_t openDevice(const std::string& name, int fakeFrameRate);
    int32_t configure();
    int32_t startAcquisition();
    bool fits(ArvBuffer* buffer, FrameView& view) const;
    Frame accept(ArvBuffer* buffer);

    std::string m_name;
    ArvCamera* m_camera = nullptr;
    ArvStream* m_stream = nullptr;
    gulong m_lostHandler = 0;
    std::atomic<bool> m_lost{false};
    bool m_softwareTrigger = false;
    bool m_acquiring = false;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_bufferSize = 0;
    double m_exposureMin = 0, m_exposureMax = 0;
    double m_blackMin = 0, m_blackMax = 0;
    bool m_hasBlackLevel = false;

    ArvBuffer* m_held = nullptr;
    FrameView m_frame;
    int32_t m_failure = 0;
};

}  // namespace yol::genicam
