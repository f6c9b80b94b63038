// One GenICam camera on Aravis; see GenICamCamera.h.
#include "GenICamCamera.h"

#include <algorithm>

#include "ErrorCodes.h"
#include "GenICamErrors.h"
#include "GenICamInterfaces.h"
#include "GenICamRegistry.h"

namespace yol::genicam {
namespace {

// Enough for the stream to go on filling while a capture holds one frame and one waits.
constexpr int FrameBuffers = 4;
// Waits are cut into slices so that a lost connection ends them early.
constexpr auto WaitSlice = std::chrono::milliseconds(50);
const std::string FakePrefix = "fake:";

}  // namespace

void Camera::controlLost(ArvDevice*, gpointer self) {
    static_cast<Camera*>(self)->m_lost.store(true);
}

int32_t Camera::openDevice(const std::string& name, int fakeFrameRate) {
    GError* error = nullptr;
    if (name.rfind(FakePrefix, 0) == 0) {
        ArvDevice* device = arv_fake_device_new(name.substr(FakePrefix.size()).c_str(), &error);
        if (!device)
            return error ? takeCode(error) : err::CameraNotFound;
        m_camera = arv_camera_new_with_device(device, &error);
        // The fake follows its trigger frequency while triggered and its frame rate otherwise.
        const double rate = fakeFrameRate > 0 ? fakeFrameRate : 1000.0;
        arv_fake_camera_set_trigger_frequency(
            arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(device)), rate);
        g_object_unref(device);
        if (m_camera)
            arv_camera_set_frame_rate(m_camera, rate, &error);
    } else if (deviceInterfacesEnabled()) {
        m_camera = arv_camera_new(name.c_str(), &error);
    }
    if (!m_camera)
        return error ? takeCode(error) : err::CameraNotFound;
    return takeCode(error);
}

int32_t Camera::open(const std::string& name, int fakeFrameRate) {
    close();
    if (heldDevice(name))
        return err::CameraAccessDenied;
    int32_t code = openDevice(name, fakeFrameRate);
    if (code == err::Ok) {
        ArvDevice* device = arv_camera_get_device(m_camera);
        if (claimCamera(name, device)) {
            m_name = name;
            m_lostHandler = g_signal_connect(device, "control-lost", G_CALLBACK(controlLost), this);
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
    arv_camera_set_range_check_policy(m_camera, ARV_RANGE_CHECK_POLICY_ENABLE);
    GError* error = nullptr;
    arv_camera_set_acquisition_mode(m_camera, ARV_ACQUISITION_MODE_CONTINUOUS, &error);
    if (!error)
        arv_camera_set_pixel_format(m_camera, ARV_PIXEL_FORMAT_MONO_8, &error);
    if (!error && arv_camera_is_exposure_auto_available(m_camera, nullptr))
        arv_camera_set_exposure_time_auto(m_camera, ARV_AUTO_OFF, &error);
    if (!error)
        arv_camera_get_exposure_time_bounds(m_camera, &m_exposureMin, &m_exposureMax, &error);
    if (error)
        return takeCode(error);
    m_hasBlackLevel = arv_camera_is_black_level_available(m_camera, nullptr);
    if (m_hasBlackLevel)
        arv_camera_get_black_level_bounds(m_camera, &m_blackMin, &m_blackMax, &error);
    if (!error && arv_camera_is_gv_device(m_camera)) {
        // The largest packet that reaches this host; a failed probe keeps the camera's own size.
        arv_camera_gv_auto_packet_size(m_camera, nullptr);
    }
    return takeCode(error);
}

int32_t Camera::size(int& width, int& height) {
    GError* error = nullptr;
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &width, &height, &error);
    return takeCode(error);
}

int32_t Camera::startStream(int width, int height) {
    GError* error = nullptr;
    arv_camera_set_region(m_camera, 0, 0, width, height, &error);
    if (error)
        return takeCode(error);
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &m_width, &m_height, &error);
    if (error)
        return takeCode(error);
    // A camera may round a size to its own steps; the pages need exactly this one.
    if (m_width != width || m_height != height)
        return err::CameraValueRejected;
    const guint payload = arv_camera_get_payload(m_camera, &error);
    if (error)
        return takeCode(error);
    m_stream = arv_camera_create_stream(m_camera, nullptr, nullptr, &error);
    if (!m_stream)
        return error ? takeCode(error) : err::CameraError;
    m_bufferSize = payload;
    for (int i = 0; i < FrameBuffers; ++i)
        arv_stream_push_buffer(m_stream, newFrameBuffer(payload));
    return startAcquisition();
}

int32_t Camera::startAcquisition() {
    GError* error = nullptr;
    arv_camera_start_acquisition(m_camera, &error);
    m_acquiring = error == nullptr;
    return takeCode(error);
}

int32_t Camera::setExposure(int microseconds) {
    if (m_lost.load())
        return err::CameraDisconnected;
    GError* error = nullptr;
    arv_camera_set_exposure_time(
        m_camera, std::clamp<double>(microseconds, m_exposureMin, m_exposureMax), &error);
    return takeCode(error);
}

int32_t Camera::setBlackLevel(double level) {
    if (m_lost.load())
        return err::CameraDisconnected;
    if (!m_hasBlackLevel)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_set_black_level(m_camera, std::clamp(level, m_blackMin, m_blackMax), &error);
    return takeCode(error);
}

int32_t Camera::setTrigger(int mode, const std::string& line) {
    if (m_lost.load())
        return err::CameraDisconnected;
    // Many cameras lock their trigger features while they acquire.
    GError* error = nullptr;
    if (m_acquiring) {
        m_acquiring = false;
        arv_camera_stop_acquisition(m_camera, &error);
    }
    bool software = false;
    if (!error && mode == 2) {
        arv_camera_set_trigger(m_camera, line.c_str(), &error);
    } else if (!error && arv_camera_is_software_trigger_supported(m_camera, nullptr)) {
        arv_camera_set_trigger(m_camera, "Software", &error);
        software = true;
    } else if (!error) {
        arv_camera_clear_triggers(m_camera, &error);
    }
    const int32_t code = takeCode(error);
    if (code == err::Ok)
        m_softwareTrigger = software;
    const int32_t restarted = m_stream ? startAcquisition() : err::Ok;
    return code != err::Ok ? code : restarted;
}

int32_t Camera::arm() {
    releaseFrame();
    m_failure = err::Ok;
    if (m_lost.load())
        return err::CameraDisconnected;
    // What is queued now was exposed before this capture asked for a frame.
    for (int i = 0; i < 2 * FrameBuffers; ++i) {
        ArvBuffer* stale = arv_stream_try_pop_buffer(m_stream);
        if (!stale)
            break;
        arv_stream_push_buffer(m_stream, stale);
    }
    if (!m_softwareTrigger)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_software_trigger(m_camera, &error);
    return takeCode(error);
}

bool Camera::fits(ArvBuffer* buffer, FrameView& view) const {
    std::size_t ignored = 0;
    const auto* pixels = static_cast<const uint8_t*>(arv_buffer_get_image_data(buffer, &ignored));
    const auto* data = static_cast<const uint8_t*>(arv_buffer_get_data(buffer, &ignored));
    if (!pixels || arv_buffer_get_image_pixel_format(buffer) != ARV_PIXEL_FORMAT_MONO_8 ||
        arv_buffer_get_image_width(buffer) != m_width ||
        arv_buffer_get_image_height(buffer) != m_height)
        return false;
    int padX = 0, padY = 0;
    arv_buffer_get_image_padding(buffer, &padX, &padY);
    view = FrameView{pixels, m_width, m_height, m_width + padX};
    // The rows must lie inside the buffer as it was allocated, whatever size the frame claims.
    const std::size_t needed = std::size_t(view.stride) * (m_height - 1) + m_width;
    return pixels >= data && std::size_t(pixels - data) + needed <= m_bufferSize;
}

Camera::Frame Camera::accept(ArvBuffer* buffer) {
    m_failure = codeOf(arv_buffer_get_status(buffer));
    FrameView view;
    if (m_failure == err::Ok && !fits(buffer, view))
        m_failure = err::CameraError;
    if (m_failure != err::Ok) {
        arv_stream_push_buffer(m_stream, buffer);
        return Frame::Failed;
    }
    m_held = buffer;
    m_frame = view;
    return Frame::Held;
}

Camera::Frame Camera::poll() {
    if (m_held)
        return Frame::Held;
    if (m_failure != err::Ok)
        return Frame::Failed;
    if (m_lost.load()) {
        m_failure = err::CameraDisconnected;
        return Frame::Failed;
    }
    ArvBuffer* buffer = arv_stream_try_pop_buffer(m_stream);
    return buffer ? accept(buffer) : Frame::Waiting;
}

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
        ArvBuffer* buffer =
            arv_stream_timeout_pop_buffer(m_stream, guint64(std::max<int64_t>(1, slice.count())));
        if (buffer)
            return accept(buffer);
    }
}

void Camera::releaseFrame() {
    if (m_held)
        arv_stream_push_buffer(m_stream, m_held);
    m_held = nullptr;
    m_frame = FrameView{};
}

void Camera::close() {
    releaseFrame();
    m_failure = err::Ok;
    if (!m_camera)
        return;
    // A camera that is gone would only time out on every command.
    if (m_acquiring && !m_lost.load())
        arv_camera_stop_acquisition(m_camera, nullptr);
    m_acquiring = false;
    // Dropping the stream stops its thread and frees the buffers it queues.
    if (m_stream)
        g_object_unref(m_stream);
    m_stream = nullptr;
    ArvDevice* device = arv_camera_get_device(m_camera);
    if (m_lostHandler != 0)
        g_signal_handler_disconnect(device, m_lostHandler);
    m_lostHandler = 0;
    if (!m_name.empty())
        releaseCamera(m_name);
    m_name.clear();
    g_object_unref(m_camera);
    m_camera = nullptr;
    m_lost.store(false);
    m_softwareTrigger = false;
    m_width = m_height = 0;
    m_bufferSize = 0;
}

}  // namespace yol::genicam
