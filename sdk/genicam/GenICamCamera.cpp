// One GenICam camera on Aravis, driven by its owner thread; see GenICamCamera.h.
#include "GenICamCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ErrorCodes.h"
#include "FrameInfo.h"
#include "GenICamCameraOpening.h"
#include "GenICamErrors.h"
#include "GenICamOwnerThread.h"
#include "GenICamPixels.h"
#include "GenICamRegistry.h"
#include "GigELink.h"

namespace yol::genicam {
namespace {

using std::chrono::milliseconds;

// Waits are cut into slices so that an aborted capture ends early; a slice longer than a frame at
// the usual rates spares the thread a wake-up each frame.
constexpr auto WaitSlice = milliseconds(50);
// A camera silent this long during a capture is asked whether it still answers.
constexpr auto SilenceBeforeProbe = milliseconds(300);
// Buffers: enough for the frames of this long at the camera's rate (those Aravis holds while
// their packets come, those delivered and not yet put back, the one a capture holds), within a
// memory bound per camera.
constexpr double BufferedSeconds = 0.5;
constexpr int MinBuffers = 8;
constexpr int MaxBuffers = 512;
constexpr std::size_t BufferMemory = std::size_t(128) << 20;
// On a link that never resends a packet, how long a frame with packets missing is kept waiting
// for its last packets (they may only come out of order) before it is handed up incomplete.
constexpr guint NoResendRetentionUs = 20000;
// The bootstrap register of a GigE Vision camera's command capabilities, and its packet resend bit.
constexpr guint64 GvcpCapability = 0x0934;
constexpr guint32 PacketResendCapable = 1u << 2;

bool hasFeature(ArvCamera* camera, const char* feature) {
    return arv_device_is_feature_available(arv_camera_get_device(camera), feature, nullptr);
}

bool offersFormat(ArvCamera* camera, ArvPixelFormat format, GError** error) {
    guint count = 0;
    gint64* formats = arv_camera_dup_available_pixel_formats(camera, &count, error);
    const bool offered = std::find(formats, formats + count, gint64(format)) != formats + count;
    g_free(formats);
    return offered;
}

// A region as the failure line names it, "640x480 at 0,0".
std::string regionText(int width, int height, int x, int y) {
    return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
           std::to_string(y);
}

// Frame ids count up; a GigE Vision 1 camera's 16-bit ids wrap from 65535 to 1.
bool isNewer(uint64_t id, uint64_t than) {
    return framesAfter(than, id) > 0;
}

int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

#define YOL_OWNED() checkOwner(m_owner, __func__)

void Camera::controlLost(ArvDevice*, gpointer self) {
    static_cast<Camera*>(self)->m_lost.store(true);
}

int32_t Camera::open(const std::string& name, const CameraSetup& setup) {
    YOL_OWNED();
    OpenedCamera opened;
    if (const int32_t code = openCamera(name, setup.fakeFrameRate, opened); code != err::Ok)
        return code;
    m_camera = opened.camera;
    m_claimKey = opened.claimKey;
    m_claimToken = opened.claimToken;
    m_localAddress = opened.localAddress;
    m_lost.store(false);
    m_lostHandler = g_signal_connect(arv_camera_get_device(m_camera), "control-lost",
                                     G_CALLBACK(Camera::controlLost), this);
    const int32_t code = configure(setup);
    if (code != err::Ok)
        release();
    return code;
}

void Camera::release() {
    YOL_OWNED();
    if (!m_camera)
        return;
    returnFrame();
    if (m_acquiring && !m_lost.load())
        arv_camera_stop_acquisition(m_camera, nullptr);
    m_acquiring = false;
    if (m_lostHandler != 0)
        g_signal_handler_disconnect(arv_camera_get_device(m_camera), m_lostHandler);
    m_lostHandler = 0;
    // Dropping the stream stops its thread and frees the buffers it queues.
    if (m_stream)
        g_object_unref(m_stream);
    m_stream = nullptr;
    g_object_unref(m_camera);
    m_camera = nullptr;
    releaseCamera(m_claimKey, m_claimToken);
}

int32_t Camera::configure(const CameraSetup& setup) {
    // Out-of-range values fail here rather than leave the camera in a state it cannot stream.
    arv_camera_set_range_check_policy(m_camera, ARV_RANGE_CHECK_POLICY_ENABLE);
    m_format = pixelFormatNamed(setup.pixelFormat);
    m_offsetX = setup.offsetX;
    m_offsetY = setup.offsetY;
    GError* error = nullptr;
    arv_camera_set_acquisition_mode(m_camera, ARV_ACQUISITION_MODE_CONTINUOUS, &error);
    if (!error && !offersFormat(m_camera, m_format, &error)) {
        if (error)
            return answered(error);
        m_why = "no PixelFormat " + setup.pixelFormat;
        return err::CameraFeatureMissing;
    }
    if (!error)
        arv_camera_set_pixel_format(m_camera, m_format, &error);
    if (!error && arv_camera_is_exposure_auto_available(m_camera, nullptr))
        arv_camera_set_exposure_time_auto(m_camera, ARV_AUTO_OFF, &error);
    if (!error)
        arv_camera_get_exposure_time_bounds(m_camera, &m_exposureMin, &m_exposureMax, &error);
    if (error)
        return answered(error);
    m_hasBlackLevel = arv_camera_is_black_level_available(m_camera, nullptr);
    if (m_hasBlackLevel)
        arv_camera_get_black_level_bounds(m_camera, &m_blackMin, &m_blackMax, &error);
    if (error)
        return answered(error);
    if (arv_camera_is_frame_rate_available(m_camera, nullptr)) {
        m_frameRate = arv_camera_get_frame_rate(m_camera, nullptr);
        if (m_frameRate > 0)
            m_framePeriod = milliseconds(int(1000.0 / m_frameRate) + 1);
    }
    if (setup.gainGiven)
        if (const int32_t code = setGain(setup.gain); code != err::Ok)
            return code;
    return arv_camera_is_gv_device(m_camera) ? setPacketSize(setup.packetSize) : err::Ok;
}

int32_t Camera::setGain(double gain) {
    if (!arv_camera_is_gain_available(m_camera, nullptr)) {
        m_why = "no Gain";
        return err::CameraFeatureMissing;
    }
    GError* error = nullptr;
    if (arv_camera_is_gain_auto_available(m_camera, nullptr))
        arv_camera_set_gain_auto(m_camera, ARV_AUTO_OFF, &error);
    double min = 0, max = 0;
    if (!error)
        arv_camera_get_gain_bounds(m_camera, &min, &max, &error);
    if (!error)
        arv_camera_set_gain(m_camera, std::clamp(gain, min, max), &error);
    return answered(error);
}

int32_t Camera::setPacketSize(int packetSize) {
    GError* error = nullptr;
    if (packetSize > 0) {
        arv_camera_gv_set_packet_size(m_camera, packetSize, &error);
        if (error)
            return answered(error);
        const guint taken = arv_camera_gv_get_packet_size(m_camera, nullptr);
        if (taken == guint(packetSize))
            return err::Ok;
        m_why =
            "GevSCPSPacketSize " + std::to_string(packetSize) + " became " + std::to_string(taken);
        return err::CameraValueRejected;
    }
    // A camera that can send test packets lets Aravis find the largest that arrives. Without
    // them Aravis keeps the camera's own, usually 1400 bytes: a frame then has ten times as many
    // packets to lose as at 16 KB, and one lost packet loses the frame. The local interface's
    // MTU bounds the packet instead.
    if (hasFeature(m_camera, "GevSCPSFireTestPacket")) {
        arv_camera_gv_auto_packet_size(m_camera, nullptr);
        return err::Ok;
    }
    const int mtu = interfaceMtu(m_localAddress);
    gint64 min = 0, max = 0;
    ArvDevice* device = arv_camera_get_device(m_camera);
    arv_device_get_integer_feature_bounds(device, "GevSCPSPacketSize", &min, &max, &error);
    const gint64 step = error ? 1
                              : std::max<gint64>(1, arv_device_get_integer_feature_increment(
                                                        device, "GevSCPSPacketSize", nullptr));
    g_clear_error(&error);
    const gint64 fits = std::min<gint64>(max, mtu) - (std::min<gint64>(max, mtu) - min) % step;
    if (mtu > 0 && fits >= min && fits > gint64(arv_camera_gv_get_packet_size(m_camera, nullptr)))
        arv_camera_gv_set_packet_size(m_camera, gint(fits), nullptr);
    return err::Ok;
}

int32_t Camera::answered(GError*& error) {
    if (error && error->message && *error->message)
        m_why = error->message;
    const int32_t code = takeCode(error);
    // A command that went unanswered through all of Aravis's retries: the camera is gone.
    if (code == err::CameraTimeout || code == err::CameraDisconnected) {
        m_lost.store(true);
        return err::CameraDisconnected;
    }
    return code;
}

int32_t Camera::size(int& width, int& height) {
    YOL_OWNED();
    GError* error = nullptr;
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &width, &height, &error);
    return answered(error);
}

int32_t Camera::startStream(int width, int height) {
    YOL_OWNED();
    GError* error = nullptr;
    arv_camera_set_region(m_camera, m_offsetX, m_offsetY, width, height, &error);
    if (error)
        return answered(error);
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &m_width, &m_height, &error);
    if (error)
        return answered(error);
    // A camera may round a size to its own steps; the pages need exactly this one.
    if (m_width != width || m_height != height || x != m_offsetX || y != m_offsetY) {
        m_why = regionText(width, height, m_offsetX, m_offsetY) + " became " +
                regionText(m_width, m_height, x, y);
        return err::CameraValueRejected;
    }
    const guint payload = arv_camera_get_payload(m_camera, &error);
    if (error)
        return answered(error);
    m_stream = arv_camera_create_stream(m_camera, nullptr, nullptr, &error);
    if (!m_stream)
        return error ? answered(error) : err::CameraError;
    setUpResends();
    m_bufferSize = payload;
    const double rate = std::max(m_frameRate, 30.0);
    m_buffers = std::clamp(int(std::ceil(rate * BufferedSeconds)) + 4, MinBuffers, MaxBuffers);
    m_buffers =
        std::max(4, std::min<int>(m_buffers, int(BufferMemory / std::max<guint>(1, payload))));
    for (int i = 0; i < m_buffers; ++i)
        if (ArvBuffer* buffer = newFrameBuffer(payload))
            arv_stream_push_buffer(m_stream, buffer);
    return startAcquisition();
}

void Camera::setUpResends() {
    if (!ARV_IS_GV_STREAM(m_stream))
        return;
    guint32 capability = 0;
    arv_device_read_register(arv_camera_get_device(m_camera), GvcpCapability, &capability, nullptr);
    if (capability & PacketResendCapable) {
        g_object_set(m_stream, "packet-resend", ARV_GV_STREAM_PACKET_RESEND_ALWAYS, nullptr);
        return;
    }
    // Waiting for packets that will never be sent again only keeps a buffer from the next frame.
    g_object_set(m_stream, "packet-resend", ARV_GV_STREAM_PACKET_RESEND_NEVER, "frame-retention",
                 NoResendRetentionUs, nullptr);
}

int32_t Camera::startAcquisition() {
    GError* error = nullptr;
    arv_camera_start_acquisition(m_camera, &error);
    m_acquiring = error == nullptr;
    return answered(error);
}

int32_t Camera::setExposure(int microseconds) {
    YOL_OWNED();
    GError* error = nullptr;
    const double value = std::clamp<double>(microseconds, m_exposureMin, m_exposureMax);
    arv_camera_set_exposure_time(m_camera, value, &error);
    m_exposure = milliseconds(int(value / 1000.0) + 1);
    return answered(error);
}

int32_t Camera::setBlackLevel(double level) {
    YOL_OWNED();
    if (!m_hasBlackLevel)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_set_black_level(m_camera, std::clamp(level, m_blackMin, m_blackMax), &error);
    return answered(error);
}

int32_t Camera::setTrigger(int mode, const std::string& line) {
    YOL_OWNED();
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
    const int32_t code = answered(error);
    if (code == err::Ok)
        m_softwareTrigger = software;
    const int32_t restarted = m_stream ? startAcquisition() : err::Ok;
    return code != err::Ok ? code : restarted;
}

bool Camera::lineFeatures() {
    for (const char* feature : {"LineSelector", "LineMode", "LineSource"})
        if (!hasFeature(m_camera, feature))
            return false;
    return true;
}

int32_t Camera::setLine(const std::string& line, const char* mode, const char* source) {
    YOL_OWNED();
    if (!lineFeatures())
        return err::Ok;
    ArvDevice* device = arv_camera_get_device(m_camera);
    GError* error = nullptr;
    arv_device_set_string_feature_value(device, "LineSelector", line.c_str(), &error);
    if (!error)
        arv_device_set_string_feature_value(device, "LineMode", mode, &error);
    if (!error && source)
        arv_device_set_string_feature_value(device, "LineSource", source, &error);
    return answered(error);
}

int32_t Camera::setSyncOutput(const std::string& line) {
    return setLine(line, "Output", "ExposureActive");
}

int32_t Camera::setLineInput(const std::string& line) {
    return setLine(line, "Input", nullptr);
}

int32_t Camera::trigger() {
    GError* error = nullptr;
    arv_camera_software_trigger(m_camera, &error);
    return answered(error);
}

bool Camera::probe() {
    YOL_OWNED();
    if (!m_camera)
        return false;
    ArvDevice* device = arv_camera_get_device(m_camera);
    GError* error = nullptr;
    // One read first: taking control of a camera that is gone costs two commands' retries, which
    // a capture's time-out would not wait for.
    guint32 value = 0;
    arv_device_read_register(device, 0, &value, &error);
    if (!error && ARV_IS_GV_DEVICE(device) && !arv_gv_device_is_controller(ARV_GV_DEVICE(device)))
        arv_gv_device_take_control(ARV_GV_DEVICE(device), &error);
    const int32_t code = answered(error);
    if (code == err::Ok && m_lost.exchange(false))
        m_regained.store(true);
    return code == err::Ok;
}

void Camera::noteArrival(ArvBuffer* buffer) {
    const uint64_t id = arv_buffer_get_frame_id(buffer);
    // A buffer that failed before any packet of its frame came carries id 0, which would pass
    // for the newest after a wrap.
    if (id == 0 && arv_buffer_get_status(buffer) != ARV_BUFFER_STATUS_SUCCESS)
        return;
    if (!m_seenAny || isNewer(id, m_lastSeen))
        m_lastSeen = id;
    m_seenAny = true;
    const uint64_t device = arv_buffer_get_timestamp(buffer);
    const uint64_t system = arv_buffer_get_system_timestamp(buffer);
    if (device == 0 || system == 0 || arv_buffer_get_status(buffer) != ARV_BUFFER_STATUS_SUCCESS)
        return;
    // The system timestamp is on the real-time clock; its age carries it to the monotonic one.
    const int64_t arrival = monotonicNs() - (int64_t(g_get_real_time()) * 1000 - int64_t(system));
    m_offsets[m_offsetNext] = arrival - int64_t(device);
    m_offsetNext = (m_offsetNext + 1) % int(std::size(m_offsets));
    m_offsetCount = std::min(m_offsetCount + 1, int(std::size(m_offsets)));
}

void Camera::recycle() {
    YOL_OWNED();
    if (!m_stream)
        return;
    while (ArvBuffer* buffer = arv_stream_try_pop_buffer(m_stream)) {
        noteArrival(buffer);
        arv_stream_push_buffer(m_stream, buffer);
    }
}

bool Camera::fits(ArvBuffer* buffer, FrameView& view) {
    std::size_t ignored = 0;
    const auto* pixels = static_cast<const uint8_t*>(arv_buffer_get_image_data(buffer, &ignored));
    const auto* data = static_cast<const uint8_t*>(arv_buffer_get_data(buffer, &ignored));
    if (!pixels || arv_buffer_get_image_pixel_format(buffer) != m_format ||
        arv_buffer_get_image_width(buffer) != m_width ||
        arv_buffer_get_image_height(buffer) != m_height)
        return false;
    int padX = 0, padY = 0;
    arv_buffer_get_image_padding(buffer, &padX, &padY);
    const std::size_t row = rowBytes(m_format, m_width);
    view.pixels = pixels;
    view.format = m_format;
    view.width = m_width;
    view.height = m_height;
    // Packed pixels run on across the rows' ends unless the camera pads its rows.
    view.stride = isPacked(m_format) && padX <= 0 ? 0 : row + std::size_t(std::max(0, padX));
    view.frameId = arv_buffer_get_frame_id(buffer);
    const uint64_t device = arv_buffer_get_timestamp(buffer);
    if (device != 0 && m_offsetCount > 0) {
        view.startNs = int64_t(device) + *std::min_element(m_offsets, m_offsets + m_offsetCount);
    } else {
        const uint64_t system = arv_buffer_get_system_timestamp(buffer);
        view.startNs = monotonicNs() - (int64_t(g_get_real_time()) * 1000 - int64_t(system));
    }
    // The rows must lie inside the buffer as it was allocated, whatever size the frame claims.
    const std::size_t needed = frameBytes(m_format, m_width, m_height, view.stride);
    return pixels >= data && std::size_t(pixels - data) + needed <= m_bufferSize;
}

Camera::Taken Camera::take(ArvBuffer* buffer, std::atomic<int>& incomplete, FrameView& out,
                           int32_t& failure) {
    noteArrival(buffer);
    const uint64_t id = arv_buffer_get_frame_id(buffer);
    if (!m_acceptAny && !beganAfter(id, m_acceptAfter, m_acceptFilling)) {
        arv_stream_push_buffer(m_stream, buffer);
        return Taken::Skipped;
    }
    const int32_t status = codeOf(arv_buffer_get_status(buffer));
    // Lost packets are normal on a real link: such a frame is counted and skipped.
    if (status == err::CameraIncompleteFrame) {
        incomplete.fetch_add(1);
        ++m_incompleteTotal;
        countSkippedFrame();
        arv_stream_push_buffer(m_stream, buffer);
        return Taken::Skipped;
    }
    FrameView view;
    failure = status != err::Ok ? status : fits(buffer, view) ? err::Ok : err::CameraError;
    if (failure != err::Ok) {
        arv_stream_push_buffer(m_stream, buffer);
        return Taken::Failed;
    }
    view.skipped = incomplete.load();
    view.buffer = buffer;
    m_held = buffer;
    out = view;
    return Taken::Held;
}

int32_t Camera::capture(TimePoint deadline, const std::function<bool()>& goesOn,
                        std::atomic<int>& incomplete, FrameView& out) {
    YOL_OWNED();
    out = FrameView{};
    returnFrame();
    if (m_lost.load() && !probe())
        return err::CameraDisconnected;
    recycle();
    // A buffer that the stream holds now is a frame being filled, begun before the capture.
    gint input = 0, output = 0;
    arv_stream_get_n_buffers(m_stream, &input, &output);
    const int filling = std::max(0, m_buffers - input - output - m_lent.load());
    m_acceptAny = !m_seenAny && filling == 0;
    m_acceptAfter = m_seenAny ? m_lastSeen : 0;
    m_acceptFilling = uint64_t(filling);
    int32_t triggerFailure = err::Ok;
    auto sendTrigger = [&] {
        if (const int32_t code = trigger(); code != err::Ok)
            triggerFailure = code;
    };
    if (m_softwareTrigger)
        sendTrigger();
    // A frame whose first packets were lost never arrives at all: after the time a frame takes,
    // twice over, the camera is triggered again; at once after an incomplete frame.
    const auto retriggerAfter = 2 * std::max(m_exposure, m_framePeriod) + milliseconds(50);
    auto lastTrigger = Clock::now();
    auto lastHeard = lastTrigger;
    while (!m_lost.load() && goesOn()) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        const auto slice = std::chrono::duration_cast<std::chrono::microseconds>(
            std::min<Clock::duration>(deadline - now, WaitSlice));
        if (ArvBuffer* buffer = arv_stream_timeout_pop_buffer(
                m_stream, guint64(std::max<int64_t>(1, slice.count())))) {
            // A frame that timed out is one whose packets stopped coming: after a camera's death
            // the stream goes on handing out those of the frames begun before it.
            if (arv_buffer_get_status(buffer) != ARV_BUFFER_STATUS_TIMEOUT)
                lastHeard = Clock::now();
            int32_t failure = err::Ok;
            const int before = incomplete.load();
            const Taken taken = take(buffer, incomplete, out, failure);
            if (taken != Taken::Skipped)
                return failure;
            // The triggered frame came incomplete: no complete one follows without a trigger.
            if (m_softwareTrigger && incomplete.load() > before) {
                sendTrigger();
                lastTrigger = Clock::now();
            }
            continue;
        }
        if (m_softwareTrigger && Clock::now() - lastTrigger >= retriggerAfter) {
            sendTrigger();
            lastTrigger = Clock::now();
        }
        // Silence alone is no loss: only a camera that does not answer through Aravis's retries.
        if (Clock::now() - lastHeard >= SilenceBeforeProbe && !m_lost.load()) {
            probe();
            lastHeard = Clock::now();
        }
    }
    if (m_lost.load())
        return err::CameraDisconnected;
    if (!goesOn())
        return err::Ok;
    if (triggerFailure != err::Ok)
        return triggerFailure;
    return incomplete.load() > 0 ? err::CameraIncompleteFrame : err::CameraTimeout;
}

void Camera::returnFrame() {
    YOL_OWNED();
    if (m_held)
        arv_stream_push_buffer(m_stream, m_held);
    m_held = nullptr;
}

void Camera::lendFrame(ArvBuffer* buffer) {
    YOL_OWNED();
    if (!buffer || buffer != m_held)
        return;
    m_held = nullptr;
    m_lent.fetch_add(1);
}

void Camera::takeBack(ArvBuffer* buffer) {
    YOL_OWNED();
    // A page let go of its buffer before the camera heard it was lent: it is simply no longer held.
    if (buffer == m_held)
        m_held = nullptr;
    else
        m_lent.fetch_sub(1);
    arv_stream_push_buffer(m_stream, buffer);
}

uint64_t Camera::underruns() {
    YOL_OWNED();
    if (!m_stream)
        return 0;
    guint64 completed = 0, failures = 0, underruns = 0;
    arv_stream_get_statistics(m_stream, &completed, &failures, &underruns);
    return underruns;
}

}  // namespace yol::genicam
