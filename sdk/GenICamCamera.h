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
    int32_t failure() const { return failure_; }
    const FrameView& frame() const { return frame_; }
    void releaseFrame();

private:
    static void controlLost(ArvDevice* device, gpointer self);
    int32_t openDevice(const std::string& name, int fakeFrameRate);
    int32_t configure();
    int32_t startAcquisition();
    bool fits(ArvBuffer* buffer, FrameView& view) const;
    Frame accept(ArvBuffer* buffer);

    std::string name_;
    ArvCamera* camera_ = nullptr;
    ArvStream* stream_ = nullptr;
    gulong lostHandler_ = 0;
    std::atomic<bool> lost_{false};
    bool softwareTrigger_ = false;
    bool acquiring_ = false;
    int width_ = 0;
    int height_ = 0;
    std::size_t bufferSize_ = 0;
    double exposureMin_ = 0, exposureMax_ = 0;
    double blackMin_ = 0, blackMax_ = 0;
    bool hasBlackLevel_ = false;

    ArvBuffer* held_ = nullptr;
    FrameView frame_;
    int32_t failure_ = 0;
};

}  // namespace yol::genicam
