// One GenICam camera on Aravis; see GenICamCamera.h.
#include "GenICamCamera.h"

#include <algorithm>
#include <mutex>

#include "ErrorCodes.h"
#include "GenICamErrors.h"
#include "GenICamInterfaces.h"
#include "GenICamPixels.h"
#include "GenICamRegistry.h"
#include "GigELink.h"

namespace yol::genicam {
namespace {

using std::chrono::milliseconds;

// Enough for the stream to go on filling while a capture holds one frame and one waits.
constexpr int FrameBuffers = 4;
// Waits are cut into slices so that a lost connection ends them early.
constexpr auto WaitSlice = milliseconds(20);
// How long a camera at an address has to answer before it is taken as not there.
constexpr auto LocateTimeout = milliseconds(400);
// How long a silent camera has to answer a register read at a capture's deadline.
constexpr auto AnswerLimit = milliseconds(300);
// How long an open waits for the same camera's release by an earlier close, when that camera
// was not known lost.
constexpr auto ClaimWait = milliseconds(500);
// A device list younger than this serves the next lookup by id as it is.
constexpr auto ListAge = milliseconds(1500);
const std::string FakePrefix = "fake:";

// Aravis's device list lives in the process and goes stale when a camera restarts or moves, so
// every lookup by id starts from a fresh one; both boards' lookups of one Open share it.
void refreshDeviceList() {
    static std::mutex mutex;
    static Camera::TimePoint last;
    static bool done = false;
    std::lock_guard lock(mutex);
    const auto now = Camera::Clock::now();
    if (done && now - last < ListAge)
        return;
    arv_update_device_list();
    last = Camera::Clock::now();
    done = true;
}

// The index of the device that `name` names in the device list, or -1.
int deviceIndex(const std::string& name) {
    const unsigned count = arv_get_n_devices();
    for (unsigned i = 0; i < count; ++i) {
        for (const char* id : {arv_get_device_id(i), arv_get_device_physical_id(i)})
            if (id && name == id)
                return int(i);
    }
    return -1;
}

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

}  // namespace

uint64_t Camera::hostTimeNs() {
    // The clock Aravis stamps a buffer's arrival with.
    return uint64_t(g_get_real_time()) * 1000u;
}

int32_t Camera::openFake(const std::string& name, int fakeFrameRate, Claim& claim) {
    if (!claim.take(name))
        return err::CameraAccessDenied;
    GError* error = nullptr;
    ArvDevice* device = arv_fake_device_new(name.substr(FakePrefix.size()).c_str(), &error);
    if (!device)
        return error ? takeCode(error) : err::CameraNotFound;
    // The fake follows its trigger frequency while triggered and its frame rate otherwise.
    const double rate = fakeFrameRate > 0 ? fakeFrameRate : 1000.0;
    arv_fake_camera_set_trigger_frequency(arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(device)),
                                          rate);
    m_camera = arv_camera_new_with_device(device, &error);
    g_object_unref(device);
    if (m_camera)
        arv_camera_set_frame_rate(m_camera, rate, &error);
    return takeCode(error);
}

int32_t Camera::openGigE(const std::string& address, Claim& claim) {
    // A GigE camera is one device whatever it is called: by id it is held as by its address.
    if (!claim.take("gige:" + address))
        return err::CameraAccessDenied;
    std::string local;
    if (const int32_t code = locateGigECamera(address, LocateTimeout, local); code != err::Ok)
        return code;
    m_localAddress = local;
    GInetAddress* interfaceAddress = g_inet_address_new_from_string(local.c_str());
    GInetAddress* deviceAddress = g_inet_address_new_from_string(address.c_str());
    GError* error = nullptr;
    ArvDevice* device = arv_gv_device_new(interfaceAddress, deviceAddress, &error);
    g_object_unref(interfaceAddress);
    g_object_unref(deviceAddress);
    if (!device)
        return error ? takeCode(error) : err::CameraNotFound;
    // Another program holds the camera: every write would be refused.
    if (!arv_gv_device_is_controller(ARV_GV_DEVICE(device))) {
        g_object_unref(device);
        return err::CameraAccessDenied;
    }
    m_camera = arv_camera_new_with_device(device, &error);
    g_object_unref(device);
    return takeCode(error);
}

int32_t Camera::openById(const std::string& name, Claim& claim) {
    refreshDeviceList();
    const int index = deviceIndex(name);
    if (index < 0)
        return err::CameraNotFound;
    const char* protocol = arv_get_device_protocol(unsigned(index));
    const char* address = arv_get_device_address(unsigned(index));
    if (protocol && std::string(protocol) == "GigEVision" && address && isIPv4Address(address))
        return openGigE(address, claim);
    const std::string id = arv_get_device_id(unsigned(index));
    if (!claim.take("id:" + id))
        return err::CameraAccessDenied;
    GError* error = nullptr;
    m_camera = arv_camera_new(id.c_str(), &error);
    return takeCode(error);
}

int32_t Camera::openDevice(const std::string& name, int fakeFrameRate) {
    Claim claim;
    int32_t code = err::CameraNotFound;
    if (name.rfind(FakePrefix, 0) == 0)
        code = openFake(name, fakeFrameRate, claim);
    else if (!deviceInterfacesEnabled())
        return err::CameraNotFound;
    else if (isIPv4Address(name))
        code = openGigE(name, claim);
    else
        code = openById(name, claim);
    if (code == err::Ok && m_camera) {
        attachDevice(claim.key, claim.token, arv_camera_get_device(m_camera));
        m_commands = std::make_unique<CameraCommands>(m_camera, claim.key, claim.token);
        return err::Ok;
    }
    if (m_camera)
        g_object_unref(m_camera);
    m_camera = nullptr;
    if (claim.token != 0)
        releaseCamera(claim.key, claim.token);
    return code == err::Ok ? err::CameraNotFound : code;
}

bool Camera::Claim::take(const std::string& name) {
    key = name;
    return claimCamera(key, ClaimWait, token);
}

int32_t Camera::open(const std::string& name, const CameraSetup& setup) {
    close();
    int32_t code = openDevice(name, setup.fakeFrameRate);
    if (code == err::Ok)
        code = configure(setup);
    if (code != err::Ok)
        close();
    return code;
}

int32_t Camera::configure(const CameraSetup& setup) {
    // Out-of-range values fail here rather than leave the camera in a state it cannot stream.
    arv_camera_set_range_check_policy(m_camera, ARV_RANGE_CHECK_POLICY_ENABLE);
    m_format = pixelFormatNamed(setup.pixelFormat);
    m_offsetX = setup.offsetX;
    m_offsetY = setup.offsetY;
    GError* error = nullptr;
    arv_camera_set_acquisition_mode(m_camera, ARV_ACQUISITION_MODE_CONTINUOUS, &error);
    if (!error && !offersFormat(m_camera, m_format, &error))
        return error ? takeCode(error) : err::CameraFeatureMissing;
    if (!error)
        arv_camera_set_pixel_format(m_camera, m_format, &error);
    if (!error && arv_camera_is_exposure_auto_available(m_camera, nullptr))
        arv_camera_set_exposure_time_auto(m_camera, ARV_AUTO_OFF, &error);
    if (!error)
        arv_camera_get_exposure_time_bounds(m_camera, &m_exposureMin, &m_exposureMax, &error);
    if (error)
        return takeCode(error);
    m_hasBlackLevel = arv_camera_is_black_level_available(m_camera, nullptr);
    if (m_hasBlackLevel)
        arv_camera_get_black_level_bounds(m_camera, &m_blackMin, &m_blackMax, &error);
    if (error)
        return takeCode(error);
    if (arv_camera_is_frame_rate_available(m_camera, nullptr)) {
        const double rate = arv_camera_get_frame_rate(m_camera, nullptr);
        if (rate > 0)
            m_framePeriod = milliseconds(int(1000.0 / rate) + 1);
    }
    if (setup.gainGiven)
        if (const int32_t code = setGain(setup.gain); code != err::Ok)
            return code;
    return arv_camera_is_gv_device(m_camera) ? setPacketSize(setup.packetSize) : err::Ok;
}

int32_t Camera::setGain(double gain) {
    if (!arv_camera_is_gain_available(m_camera, nullptr))
        return err::CameraFeatureMissing;
    GError* error = nullptr;
    if (arv_camera_is_gain_auto_available(m_camera, nullptr))
        arv_camera_set_gain_auto(m_camera, ARV_AUTO_OFF, &error);
    double min = 0, max = 0;
    if (!error)
        arv_camera_get_gain_bounds(m_camera, &min, &max, &error);
    if (!error)
        arv_camera_set_gain(m_camera, std::clamp(gain, min, max), &error);
    return takeCode(error);
}

int32_t Camera::setPacketSize(int packetSize) {
    GError* error = nullptr;
    if (packetSize > 0) {
        arv_camera_gv_set_packet_size(m_camera, packetSize, &error);
        if (error)
            return takeCode(error);
        return arv_camera_gv_get_packet_size(m_camera, nullptr) == guint(packetSize)
                   ? err::Ok
                   : err::CameraValueRejected;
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

int32_t Camera::size(int& width, int& height) {
    GError* error = nullptr;
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &width, &height, &error);
    return takeCode(error);
}

int32_t Camera::startStream(int width, int height) {
    GError* error = nullptr;
    arv_camera_set_region(m_camera, m_offsetX, m_offsetY, width, height, &error);
    if (error)
        return takeCode(error);
    int x = 0, y = 0;
    arv_camera_get_region(m_camera, &x, &y, &m_width, &m_height, &error);
    if (error)
        return takeCode(error);
    // A camera may round a size to its own steps; the pages need exactly this one.
    if (m_width != width || m_height != height || x != m_offsetX || y != m_offsetY)
        return err::CameraValueRejected;
    const guint payload = arv_camera_get_payload(m_camera, &error);
    if (error)
        return takeCode(error);
    m_stream = arv_camera_create_stream(m_camera, nullptr, nullptr, &error);
    if (!m_stream)
        return error ? takeCode(error) : err::CameraError;
    m_commands->adoptStream(m_stream);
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

bool Camera::lost() const {
    return m_commands && m_commands->lost();
}

int32_t Camera::setExposure(int microseconds) {
    if (lost())
        return err::CameraDisconnected;
    GError* error = nullptr;
    const double value = std::clamp<double>(microseconds, m_exposureMin, m_exposureMax);
    arv_camera_set_exposure_time(m_camera, value, &error);
    m_exposure = milliseconds(int(value / 1000.0) + 1);
    return takeCode(error);
}

int32_t Camera::setBlackLevel(double level) {
    if (lost())
        return err::CameraDisconnected;
    if (!m_hasBlackLevel)
        return err::Ok;
    GError* error = nullptr;
    arv_camera_set_black_level(m_camera, std::clamp(level, m_blackMin, m_blackMax), &error);
    return takeCode(error);
}

int32_t Camera::setTrigger(int mode, const std::string& line) {
    if (lost())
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

int32_t Camera::setSyncOutput(const std::string& line) {
    if (lost())
        return err::CameraDisconnected;
    for (const char* feature : {"LineSelector", "LineMode", "LineSource"})
        if (!hasFeature(m_camera, feature))
            return err::Ok;
    ArvDevice* device = arv_camera_get_device(m_camera);
    GError* error = nullptr;
    arv_device_set_string_feature_value(device, "LineSelector", line.c_str(), &error);
    if (!error)
        arv_device_set_string_feature_value(device, "LineMode", "Output", &error);
    if (!error)
        arv_device_set_string_feature_value(device, "LineSource", "ExposureActive", &error);
    return takeCode(error);
}

int32_t Camera::arm(uint64_t startNs) {
    releaseFrame();
    m_failure = err::Ok;
    m_incomplete = 0;
    m_retriggers = 0;
    m_triggerFailure = err::Ok;
    m_startNs = startNs;
    if (lost())
        return err::CameraDisconnected;
    // A failure of a trigger the last capture no longer waited for says nothing of this one.
    m_commands->takeTriggerFailure();
    if (m_softwareTrigger) {
        m_commands->trigger();
        m_lastTrigger = Clock::now();
    }
    return err::Ok;
}

bool Camera::fits(ArvBuffer* buffer, FrameView& view) const {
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
    view = FrameView{pixels,
                     m_format,
                     m_width,
                     m_height,
                     row + std::size_t(std::max(0, padX)),
                     arv_buffer_get_timestamp(buffer),
                     arv_buffer_get_system_timestamp(buffer)};
    // The rows must lie inside the buffer as it was allocated, whatever size the frame claims.
    const std::size_t needed = view.stride * std::size_t(m_height - 1) + row;
    return pixels >= data && std::size_t(pixels - data) + needed <= m_bufferSize;
}

Camera::Frame Camera::take(ArvBuffer* buffer) {
    const int32_t status = codeOf(arv_buffer_get_status(buffer));
    // Lost packets are normal on a real link: such a frame is skipped, and so is one that began
    // before this capture did.
    if (status == err::CameraIncompleteFrame) {
        ++m_incomplete;
        countSkippedFrame();
        arv_stream_push_buffer(m_stream, buffer);
        return Frame::Waiting;
    }
    FrameView view;
    if (status == err::Ok && arv_buffer_get_system_timestamp(buffer) < m_startNs) {
        arv_stream_push_buffer(m_stream, buffer);
        return Frame::Waiting;
    }
    m_failure = status != err::Ok ? status : fits(buffer, view) ? err::Ok : err::CameraError;
    if (m_failure != err::Ok) {
        arv_stream_push_buffer(m_stream, buffer);
        return Frame::Failed;
    }
    m_held = buffer;
    m_frame = view;
    return Frame::Held;
}

void Camera::retriggerWhenDue() {
    // A frame whose first packets were lost never arrives at all: after the time a frame takes,
    // twice over, the camera is triggered again.
    if (!m_softwareTrigger || m_commands->triggerPending())
        return;
    const auto after = 2 * std::max(m_exposure, m_framePeriod) + milliseconds(50);
    if (Clock::now() - m_lastTrigger < after)
        return;
    m_commands->trigger();
    m_lastTrigger = Clock::now();
    ++m_retriggers;
}

Camera::Frame Camera::poll() {
    if (m_held)
        return Frame::Held;
    if (m_failure != err::Ok)
        return Frame::Failed;
    if (lost()) {
        m_failure = err::CameraDisconnected;
        return Frame::Failed;
    }
    // A trigger that failed is sent again when the next one is due; only a capture that ends
    // without a frame reports the failure.
    if (const int32_t code = m_commands->takeTriggerFailure(); code != err::Ok)
        m_triggerFailure = code;
    while (ArvBuffer* buffer = arv_stream_try_pop_buffer(m_stream))
        if (const Frame frame = take(buffer); frame != Frame::Waiting)
            return frame;
    retriggerWhenDue();
    return Frame::Waiting;
}

Camera::Frame Camera::waitUntil(TimePoint deadline) {
    using namespace std::chrono;
    for (;;) {
        const Frame now = poll();
        if (now != Frame::Waiting)
            return now;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return Frame::Waiting;
        const auto slice = duration_cast<microseconds>(std::min<Clock::duration>(left, WaitSlice));
        ArvBuffer* buffer =
            arv_stream_timeout_pop_buffer(m_stream, guint64(std::max<int64_t>(1, slice.count())));
        if (buffer)
            if (const Frame frame = take(buffer); frame != Frame::Waiting)
                return frame;
    }
}

int32_t Camera::verdict() {
    if (m_failure != err::Ok)
        return m_failure;
    // Aravis notices a camera that stopped answering only seconds later; a camera that does not
    // answer a register read at once is taken as gone, whatever it sent before.
    if (lost() || !m_commands->answers(AnswerLimit))
        return err::CameraDisconnected;
    if (m_triggerFailure != err::Ok)
        return m_triggerFailure;
    return m_incomplete > 0 ? err::CameraIncompleteFrame : err::CameraTimeout;
}

void Camera::releaseFrame() {
    if (m_held)
        arv_stream_push_buffer(m_stream, m_held);
    m_held = nullptr;
    m_frame = FrameView{};
}

void Camera::beginClose() {
    releaseFrame();
    m_failure = err::Ok;
    if (m_commands)
        m_commands->release(m_acquiring);
    m_closing = std::move(m_commands);
    m_camera = nullptr;
    m_stream = nullptr;
    m_acquiring = false;
    m_softwareTrigger = false;
    m_width = m_height = 0;
    m_bufferSize = 0;
    m_localAddress.clear();
}

void Camera::finishClose(TimePoint deadline) {
    // A camera that is known lost is released in the background, however long that takes.
    if (m_closing && !m_closing->lost())
        m_closing->waitReleased(deadline);
    m_closing.reset();
}

void Camera::close() {
    beginClose();
    finishClose(Clock::now() + ReleaseWait);
}

}  // namespace yol::genicam
