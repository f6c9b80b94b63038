// One GenICam camera on Aravis; see GenICamCamera.h.
#include "GenICamCamera.h"

#include <algorithm>

#include "ErrorCodes.h"
#include "GenICamErrors.h"
#include "GenICamRegistry.h"

namespace yol::genicam {
namespace {

// Enough for the stream to go on filling while a capture holds one frame and one waits.
constexpr int FrameBuffers = 4;
// Waits are cut into slices so that a lost connection ends them early.
constexpr auto WaitSlice = std::chrono::milliseconds(50);
// What follows the prefix goes to Aravis as the fake device's name: "fake:A1" opens "A1".
const std::string FakePrefix = "fake:";

}  // namespace

// Aravis may emit this signal from a thread of its own, so the handler only sets a flag, which the
// other methods test before they talk to the camera.
void Camera::controlLost(ArvDevice*, gpointer self) {
    static_cast<Camera*>(self)->lost_.store(true);
}

// May return an error with camera_ already set, for instance when the frame rate is refused;
// open() then cleans up through close().
int32_t Camera::openDevice(const std::string& name, int fakeFrameRate) {
    GError* error = nullptr;
    // Searching backwards from position 0 can only match at the start of the name.
    if (name.rfind(FakePrefix, 0) == 0) {
        ArvDevice* device = arv_fake_device_new(name.substr(FakePrefix.size()).c_str(), &error);
        if (!device)
            return error ? takeCode(error) : err::CameraNotFound;
        camera_ = arv_camera_new_with_device(device, &error);
        // The fake follows its trigger frequency while triggered and its frame rate otherwise.
        const double rate = fakeFrameRate > 0 ? fakeFrameRate : 1000.0;
        arv_fake_camera_set_trigger_frequency(
            arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(device)), rate);
        // The camera keeps its own reference to the device, so this one is dropped whether or not
        // the camera was made.
        g_object_unref(device);
        if (camera_)
            arv_camera_set_frame_rate(camera_, rate, &error);
    } else {
        camera_ = arv_camera_new(name.c_str(), &error);
    }
    if (!camera_)
        return error ? takeCode(error) : err::CameraNotFound;
    return takeCode(error);
}

// Any camera opened before is closed first, and every failure after the device was tried goes
// through close(), so a failed open leaves nothing claimed or connected.
int32_t Camera::open(const std::string& name, int fakeFrameRate) {
    close();
    if (heldDevice(name))
        return err::CameraAccessDenied;
    int32_t code = openDevice(name, fakeFrameRate);
    if (code == err::Ok) {
        ArvDevice* device = arv_camera_get_device(camera_);
        if (claimCamera(name, device)) {
            // Set only once the claim has succeeded: close() releases whatever name is stored
            // here, and an earlier assignment would release a claim held by another.
            name_ = name;
            // Connected before configure(), so that a connection lost during the setup is noticed
            // too.
            lostHandler_ = g_signal_connect(device, "control-lost", G_CALLBACK(controlLost), this);
            code = configure();
        } else {
            code = err::CameraAccessDenied;
        }
    }
    if (code != err::Ok)
        close();
    return code;
}

int32_t Camera::configure() {
    // Out-of-range values fail here rather than leave the camera in a state it cannot stream.
    arv_camera_set_range_check_policy(camera_, ARV_RANGE_CHECK_POLICY_ENABLE);
    // Each following step runs only while `error` is still null, because a GError must not be
    // passed on to another call once it is set.
    GError* error = nullptr;
    arv_camera_set_acquisition_mode(camera_, ARV_ACQUISITION_MODE_CONTINUOUS, &error);
    if (!error)
        arv_camera_set_pixel_format(camera_, ARV_PIXEL_FORMAT_MONO_8, &error);
    // Automatic exposure would override the times given to setExposure; a camera without it skips
    // this step.
    if (!error && arv_camera_is_exposure_auto_available(camera_, nullptr))
        arv_camera_set_exposure_time_auto(camera_, ARV_AUTO_OFF, &error);
    if (!error)
        arv_camera_get_exposure_time_bounds(camera_, &exposureMin_, &exposureMax_, &error);
    if (error)
        return takeCode(error);
    // Black level is optional: without it setBlackLevel does nothing and reports success.
    hasBlackLevel_ = arv_camera_is_black_level_available(camera_, nullptr);
    if (hasBlackLevel_)
        arv_camera_get_black_level_bounds(camera_, &blackMin_, &blackMax_, &error);
    if (!error && arv_camera_is_gv_device(camera_)) {
        // The largest packet that reaches this host; a failed probe keeps the camera's own size.
        arv_camera_gv_auto_packet_size(camera_, nullptr);
    }
    return takeCode(error);
}

int32_t Camera::size(int& width, int& height) {
    GError* error = nullptr;
    int x = 0, y = 0;
    arv_camera_get_region(camera_, &x, &y, &width, &height, &error);
    return takeCode(error);
}

// The order matters: the region fixes the payload size, the payload sizes the buffers, and the
// buffers must be queued before acquisition starts.
int32_t Camera::startStream(int width, int height) {
    GError* error = nullptr;
    arv_camera_set_region(camera_, 0, 0, width, height, &error);
    if (error)
        return takeCode(error);
    int x = 0, y = 0;
    arv_camera_get_region(camera_, &x, &y, &width_, &height_, &error);
    if (error)
        return takeCode(error);
    // A camera may round a size to its own steps; the pages need exactly this one.
    if (width_ != width || height_ != height)
        return err::CameraValueRejected;
    const guint payload = arv_camera_get_payload(camera_, &error);
    if (error)
        return takeCode(error);
    stream_ = arv_camera_create_stream(camera_, nullptr, nullptr, &error);
    if (!stream_)
        return error ? takeCode(error) : err::CameraError;
    // Kept so that fits() can check each frame against the size really allocated.
    bufferSize_ = payload;
    for (int i = 0; i < FrameBuffers; ++i)
        arv_stream_push_buffer(stream_, newFrameBuffer(payload));
    return startAcquisition();
}

int32_t Camera::startAcquisition() {
    GError* error = nullptr;
    arv_camera_start_acquisition(camera_, &error);
    // Records whether there is an acquisition for setTrigger and close to stop.
    acquiring_ = error == nullptr;
    return takeCode(error);
}

int32_t Camera::setExposure(int microseconds) {
    if (lost_.load())
        return err::CameraDisconnected;
    GError* error = nullptr;
    // Values outside the camera's bounds are moved to the nearest one, since the range check would
    // refuse them: with bounds of 20 and 10000, a request for 50000 sets 10000.
    arv_camera_set_exposure_time(
        camera_, std::clamp<double>(microseconds, exposureMin_, exposureMax_), &error);
    return takeCode(error);
}

int32_t Camera::setBlackLevel(double level) {
    if (lost_.load())
        return err::CameraDisconnected;
    if (!hasBlackLevel_)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_set_black_level(camera_, std::clamp(level, blackMin_, blackMax_), &error);
    return takeCode(error);
}

// Mode 2 triggers on the given input line. Any other mode uses the software trigger where the
// camera has one, and otherwise lets the camera run freely.
int32_t Camera::setTrigger(int mode, const std::string& line) {
    if (lost_.load())
        return err::CameraDisconnected;
    // Many cameras lock their trigger features while they acquire.
    GError* error = nullptr;
    if (acquiring_) {
        acquiring_ = false;
        arv_camera_stop_acquisition(camera_, &error);
    }
    bool software = false;
    if (!error && mode == 2) {
        arv_camera_set_trigger(camera_, line.c_str(), &error);
    } else if (!error && arv_camera_is_software_trigger_supported(camera_, nullptr)) {
        arv_camera_set_trigger(camera_, "Software", &error);
        software = true;
    } else if (!error) {
        arv_camera_clear_triggers(camera_, &error);
    }
    const int32_t code = takeCode(error);
    // After a failure the old flag stays, so arm() goes on as before.
    if (code == err::Ok)
        softwareTrigger_ = software;
    // Acquisition restarts even if the trigger was refused, so the stream does not stay stopped.
    // Before startStream there is no stream and nothing to start. The trigger's error takes
    // precedence over one from the restart.
    const int32_t restarted = stream_ ? startAcquisition() : err::Ok;
    return code != err::Ok ? code : restarted;
}

// Begins a new capture and needs a started stream. It gives back the last frame and clears the
// last failure, which poll() would otherwise keep reporting.
int32_t Camera::arm() {
    releaseFrame();
    failure_ = err::Ok;
    if (lost_.load())
        return err::CameraDisconnected;
    // What is queued now was exposed before this capture asked for a frame.
    for (int i = 0; i < 2 * FrameBuffers; ++i) {
        // Buffers pushed back can fill again at once, so the loop is limited to 2 * 4 = 8 turns
        // instead of running until the queue is empty.
        ArvBuffer* stale = arv_stream_try_pop_buffer(stream_);
        if (!stale)
            break;
        arv_stream_push_buffer(stream_, stale);
    }
    // Without a software trigger the next frame comes from the input line or from the free-running
    // camera.
    if (!softwareTrigger_)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_software_trigger(camera_, &error);
    return takeCode(error);
}

bool Camera::fits(ArvBuffer* buffer, FrameView& view) const {
    std::size_t ignored = 0;
    const auto* pixels = static_cast<const uint8_t*>(arv_buffer_get_image_data(buffer, &ignored));
    const auto* data = static_cast<const uint8_t*>(arv_buffer_get_data(buffer, &ignored));
    if (!pixels || arv_buffer_get_image_pixel_format(buffer) != ARV_PIXEL_FORMAT_MONO_8 ||
        arv_buffer_get_image_width(buffer) != width_ ||
        arv_buffer_get_image_height(buffer) != height_)
        return false;
    int padX = 0, padY = 0;
    arv_buffer_get_image_padding(buffer, &padX, &padY);
    view = FrameView{pixels, width_, height_, width_ + padX};
    // The rows must lie inside the buffer as it was allocated, whatever size the frame claims.
    const std::size_t needed = std::size_t(view.stride) * (height_ - 1) + width_;
    // The last row needs no padding: 640 x 480 with a stride of 648 needs 648 * 479 + 640 = 311032
    // bytes, counted from where the pixels start in the buffer.
    return pixels >= data && std::size_t(pixels - data) + needed <= bufferSize_;
}

// The buffer either becomes the held frame or goes straight back to the stream; one that did
// neither would be missing from the few the stream can fill.
Camera::Frame Camera::accept(ArvBuffer* buffer) {
    failure_ = codeOf(arv_buffer_get_status(buffer));
    FrameView view;
    if (failure_ == err::Ok && !fits(buffer, view))
        failure_ = err::CameraError;
    if (failure_ != err::Ok) {
        arv_stream_push_buffer(stream_, buffer);
        return Frame::Failed;
    }
    held_ = buffer;
    frame_ = view;
    return Frame::Held;
}

// Never blocks. A held frame is reported before a lost connection, so a frame that has arrived
// stays usable, and a failure is repeated until arm() clears it.
Camera::Frame Camera::poll() {
    if (held_)
        return Frame::Held;
    if (failure_ != err::Ok)
        return Frame::Failed;
    if (lost_.load()) {
        failure_ = err::CameraDisconnected;
        return Frame::Failed;
    }
    ArvBuffer* buffer = arv_stream_try_pop_buffer(stream_);
    return buffer ? accept(buffer) : Frame::Waiting;
}

// Polls at least once, even when the deadline has passed. A result of Waiting means that time ran
// out, and failure_ is not set for it.
Camera::Frame Camera::waitUntil(TimePoint deadline) {
    using namespace std::chrono;
    for (;;) {
        const Frame now = poll();
        if (now != Frame::Waiting)
            return now;
        const auto left = deadline - steady_clock::now();
        if (left <= steady_clock::duration::zero())
            return Frame::Waiting;
        const auto slice =
            duration_cast<microseconds>(std::min<steady_clock::duration>(left, WaitSlice));
        // With 120 ms left the waits are about 50, 50 and 20 ms, and poll() checks the connection
        // between them. A rest below one microsecond would be cut to 0, so at least 1 is passed.
        ArvBuffer* buffer =
            arv_stream_timeout_pop_buffer(stream_, guint64(std::max<int64_t>(1, slice.count())));
        if (buffer)
            return accept(buffer);
    }
}

// frame_ points into the held buffer, so both are cleared together and no view of the frame may be
// used after this call.
void Camera::releaseFrame() {
    if (held_)
        arv_stream_push_buffer(stream_, held_);
    held_ = nullptr;
    frame_ = FrameView{};
}

void Camera::close() {
    // Must come before the stream is dropped, because a held buffer is pushed back into it.
    releaseFrame();
    failure_ = err::Ok;
    if (!camera_)
        return;
    // A camera that is gone would only time out on every command.
    if (acquiring_ && !lost_.load())
        arv_camera_stop_acquisition(camera_, nullptr);
    acquiring_ = false;
    // Dropping the stream stops its thread and frees the buffers it queues.
    if (stream_)
        g_object_unref(stream_);
    stream_ = nullptr;
    ArvDevice* device = arv_camera_get_device(camera_);
    // Once disconnected, a late signal can neither reach a destroyed object nor mark the next
    // camera as lost.
    if (lostHandler_ != 0)
        g_signal_handler_disconnect(device, lostHandler_);
    lostHandler_ = 0;
    if (!name_.empty())
        releaseCamera(name_);
    name_.clear();
    g_object_unref(camera_);
    camera_ = nullptr;
    lost_.store(false);
    softwareTrigger_ = false;
    width_ = height_ = 0;
    bufferSize_ = 0;
}

}  // namespace yol::genicam
