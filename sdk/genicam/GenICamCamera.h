// One GenICam camera on Aravis, as its owner thread drives it: opened by the name a settings file
// gives it, set to its pixel format, streaming into frame buffers sized for its frame rate, and
// captured from frame by frame. Every member runs on the owner thread (checked in debug builds);
// only lost() may be read from anywhere. Aravis fills the buffers on a thread of its own and
// reports a lost connection from another.
#pragma once

#include <arv.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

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

// A complete frame that the camera holds until returnFrame(); rows of `format`.
struct FrameView {
    const uint8_t* pixels = nullptr;
    ArvPixelFormat format = 0;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    uint64_t frameId = 0;
    int64_t startNs = 0;          // when it began, on the host's monotonic clock
    int skipped = 0;              // incomplete frames of the capture before it
    ArvBuffer* buffer = nullptr;  // the stream's buffer that holds it
};

class Camera {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The thread every other member must run on.
    void bindOwner(std::thread::id owner) { m_owner = owner; }

    int32_t open(const std::string& name, const CameraSetup& setup);
    // Stops the acquisition unless the camera is known lost, drops the stream, its buffers and
    // the camera, and ends the channel's hold on it.
    void release();
    const std::string& claimKey() const { return m_claimKey; }
    uint64_t claimToken() const { return m_claimToken; }

    int32_t size(int& width, int& height);
    // Sets the region (the setup's offset, this size), allocates the frame buffers and starts
    // the acquisition.
    int32_t startStream(int width, int height);

    int32_t setExposure(int microseconds);  // clamped to what the camera takes
    int32_t setBlackLevel(double level);    // clamped; ignored by a camera without one
    // 1: software trigger where the camera has one, else free run; 2: hardware trigger on `line`.
    int32_t setTrigger(int mode, const std::string& line);
    // Sends the exposure out on `line`, or sets `line` back to an input, where the camera has the
    // standard line features; a camera without them is left as it is.
    int32_t setSyncOutput(const std::string& line);
    int32_t setLineInput(const std::string& line);

    // One capture: every frame already delivered, or being filled, is older than the capture and
    // is put back; the software trigger is sent; then the first complete frame with a newer id is
    // held in `out`, until `deadline` or while `goesOn` says so. Incomplete frames of this capture
    // are counted in `incomplete` as they come. 0 with a frame, 0 without one when `goesOn` ended
    // it, or 4007, a failed trigger's code, 4005 or 4004.
    int32_t capture(TimePoint deadline, const std::function<bool()>& goesOn,
                    std::atomic<int>& incomplete, FrameView& out);
    void returnFrame();
    // A page shows the held frame's buffer `buffer` itself: the camera no longer holds it, and
    // it stays out of the stream until takeBack(). A buffer already taken back is left alone.
    void lendFrame(ArvBuffer* buffer);
    void takeBack(ArvBuffer* buffer);
    // Whether a page may show a buffer itself: a quarter of the buffers at most are out of the
    // stream for pages. Any thread, once the stream has started.
    bool mayLend() const { return m_lent.load() < m_buffers / 4; }
    // Puts delivered frames back into the stream between captures, so that none waits for want
    // of a buffer while nothing captures.
    void recycle();
    // Whether the camera answers a register read (a GigE camera that lost its controller is
    // taken over again); one that answers is no longer lost.
    bool probe();
    // True once a lost camera has answered again. It may have restarted (its power or its cable
    // gone for a moment) and forgotten its set-up and its stream: it is to be opened anew. Any
    // thread.
    bool regained() const { return m_regained.load(); }

    // True once Aravis reported the control lost, or a command failed after Aravis's retries,
    // until the camera answers again. Any thread.
    bool lost() const { return m_lost.load(); }
    // Frames the stream lost for want of a buffer, and incomplete frames that captures skipped,
    // since the stream started.
    uint64_t underruns();
    uint64_t incompleteFrames() const { return m_incompleteTotal; }
    // What the camera or Aravis said of the last failure since clearWhy(), where it said more than
    // the code: the feature or value at fault. Owner thread.
    const std::string& why() const { return m_why; }
    void clearWhy() { m_why.clear(); }

private:
    enum class Taken { Skipped, Held, Failed };
    static void controlLost(ArvDevice*, gpointer self);
    int32_t configure(const CameraSetup& setup);
    int32_t setPacketSize(int packetSize);
    int32_t setGain(double gain);
    int32_t startAcquisition();
    void setUpResends();
    int32_t answered(GError*& error);
    int32_t trigger();
    bool lineFeatures();
    // The line's mode, and its source where `source` is given; nothing where the camera has no
    // line features.
    int32_t setLine(const std::string& line, const char* mode, const char* source);
    void noteArrival(ArvBuffer* buffer);
    Taken take(ArvBuffer* buffer, std::atomic<int>& incomplete, FrameView& out, int32_t& failure);
    bool fits(ArvBuffer* buffer, FrameView& view);

    std::thread::id m_owner;
    std::string m_why;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_regained{false};
    ArvCamera* m_camera = nullptr;
    ArvStream* m_stream = nullptr;
    gulong m_lostHandler = 0;
    std::string m_claimKey;
    uint64_t m_claimToken = 0;
    std::string m_localAddress;
    bool m_softwareTrigger = false;
    bool m_acquiring = false;
    ArvPixelFormat m_format = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_width = 0;
    int m_height = 0;
    int m_buffers = 0;
    std::size_t m_bufferSize = 0;
    double m_frameRate = 0;
    double m_exposureMin = 0, m_exposureMax = 0;
    double m_blackMin = 0, m_blackMax = 0;
    bool m_hasBlackLevel = false;
    std::chrono::milliseconds m_exposure{5};
    std::chrono::milliseconds m_framePeriod{0};

    // Frame ids: the newest seen; and as the capture started, the newest seen then and the frames
    // in transfer, begun before it, which it must not take.
    bool m_seenAny = false;
    uint64_t m_lastSeen = 0;
    bool m_acceptAny = true;
    uint64_t m_acceptAfter = 0;
    uint64_t m_acceptFilling = 0;
    // Host arrival minus device time of recent frames, in ns; the smallest maps device times.
    int64_t m_offsets[64] = {};
    int m_offsetCount = 0;
    int m_offsetNext = 0;

    ArvBuffer* m_held = nullptr;
    std::atomic<int> m_lent{0};  // buffers that pages show
    uint64_t m_incompleteTotal = 0;
};

}  // namespace yol::genicam
