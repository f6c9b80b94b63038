// Looking a camera up and opening it; see GenICamCameraOpening.h.
#include "GenICamCameraOpening.h"

#include <chrono>
#include <mutex>

#include "ErrorCodes.h"
#include "GenICamErrors.h"
#include "GenICamInterfaces.h"
#include "GenICamRegistry.h"
#include "GigELink.h"

namespace yol::genicam {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a camera at an address has to answer before it is taken as not there.
constexpr auto LocateTimeout = milliseconds(400);
// How long an open waits for the same camera's release by an earlier close, when that camera
// was not known lost.
constexpr auto ClaimWait = milliseconds(500);
// A device list younger than this serves the next lookup by id as it is.
constexpr auto ListAge = milliseconds(1500);
const std::string FakePrefix = "fake:";

// Aravis's device list lives in the process and goes stale when a camera restarts or moves, so
// every lookup by id starts from a fresh one; the lookups of one Open share it.
void refreshDeviceList() {
    static std::mutex mutex;
    static Clock::time_point last;
    static bool done = false;
    std::lock_guard lock(mutex);
    if (done && Clock::now() - last < ListAge)
        return;
    arv_update_device_list();
    last = Clock::now();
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

bool claim(const std::string& key, OpenedCamera& out) {
    out.claimKey = key;
    return claimCamera(key, ClaimWait, out.claimToken);
}

int32_t openFake(const std::string& name, int fakeFrameRate, OpenedCamera& out) {
    if (!claim(name, out))
        return err::CameraAccessDenied;
    GError* error = nullptr;
    ArvDevice* device = arv_fake_device_new(name.substr(FakePrefix.size()).c_str(), &error);
    if (!device)
        return error ? takeCode(error) : err::CameraNotFound;
    countOpenedDevice();
    // The fake follows its trigger frequency while triggered and its frame rate otherwise.
    const double rate = fakeFrameRate > 0 ? fakeFrameRate : 1000.0;
    arv_fake_camera_set_trigger_frequency(arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(device)),
                                          rate);
    out.camera = arv_camera_new_with_device(device, &error);
    g_object_unref(device);
    if (out.camera)
        arv_camera_set_frame_rate(out.camera, rate, &error);
    return takeCode(error);
}

// A camera that answered the lookup a moment ago and no longer answers has stopped answering: no
// frame is late yet.
int32_t answeredTheLookup(int32_t code) {
    return code == err::CameraTimeout ? err::CameraDisconnected : code;
}

// Whether the camera still answers a read of its first bootstrap register.
bool stillAnswers(ArvDevice* device) {
    guint32 version = 0;
    GError* error = nullptr;
    const bool read = arv_device_read_register(device, 0x0000, &version, &error);
    g_clear_error(&error);
    return read;
}

int32_t openGigE(const std::string& address, OpenedCamera& out) {
    // A GigE camera is one device whatever it is called: by id it is held as by its address.
    if (!claim("gige:" + address, out))
        return err::CameraAccessDenied;
    if (const int32_t code = locateGigECamera(address, LocateTimeout, out.localAddress);
        code != err::Ok)
        return code;
    GInetAddress* interfaceAddress = g_inet_address_new_from_string(out.localAddress.c_str());
    GInetAddress* deviceAddress = g_inet_address_new_from_string(address.c_str());
    GError* error = nullptr;
    ArvDevice* device = arv_gv_device_new(interfaceAddress, deviceAddress, &error);
    g_object_unref(interfaceAddress);
    g_object_unref(deviceAddress);
    if (!device)
        return answeredTheLookup(error ? takeCode(error) : err::CameraNotFound);
    countOpenedDevice();
    // Another program holds the camera: every write would be refused. Or the camera has gone
    // quiet since it answered the lookup, and took no control because it takes nothing.
    if (!arv_gv_device_is_controller(ARV_GV_DEVICE(device))) {
        const bool answers = stillAnswers(device);
        g_object_unref(device);
        return answers ? err::CameraAccessDenied : err::CameraDisconnected;
    }
    out.camera = arv_camera_new_with_device(device, &error);
    g_object_unref(device);
    return answeredTheLookup(takeCode(error));
}

int32_t openById(const std::string& name, OpenedCamera& out) {
    refreshDeviceList();
    const int index = deviceIndex(name);
    if (index < 0)
        return err::CameraNotFound;
    const char* protocol = arv_get_device_protocol(unsigned(index));
    const char* address = arv_get_device_address(unsigned(index));
    if (protocol && std::string(protocol) == "GigEVision" && address && isIPv4Address(address))
        return openGigE(address, out);
    const std::string id = arv_get_device_id(unsigned(index));
    if (!claim("id:" + id, out))
        return err::CameraAccessDenied;
    GError* error = nullptr;
    out.camera = arv_camera_new(id.c_str(), &error);
    if (out.camera)
        countOpenedDevice();
    return takeCode(error);
}

}  // namespace

int32_t openCamera(const std::string& name, int fakeFrameRate, OpenedCamera& out) {
    out = OpenedCamera{};
    int32_t code = err::CameraNotFound;
    if (name.rfind(FakePrefix, 0) == 0)
        code = openFake(name, fakeFrameRate, out);
    else if (!deviceInterfacesEnabled())
        return err::CameraNotFound;
    else if (isIPv4Address(name))
        code = openGigE(name, out);
    else
        code = openById(name, out);
    if (code == err::Ok && out.camera) {
        attachDevice(out.claimKey, out.claimToken, arv_camera_get_device(out.camera));
        return err::Ok;
    }
    if (out.camera)
        g_object_unref(out.camera);
    if (out.claimToken != 0)
        releaseCamera(out.claimKey, out.claimToken);
    out = OpenedCamera{};
    return code == err::Ok ? err::CameraNotFound : code;
}

}  // namespace yol::genicam
