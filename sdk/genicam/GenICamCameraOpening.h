// Looking a camera up by the name a settings file gives it and opening it: an in-process fake, a
// GigE Vision camera at an IPv4 address, or any camera by the device id Aravis lists. One camera
// is held by one channel: its claim is taken under the key of the device the name resolved to
// before any device is created for it, so one camera named two ways is refused at once. Runs on
// the camera's owner thread.
#pragma once

#include <arv.h>

#include <cstdint>
#include <string>

namespace yol::genicam {

struct OpenedCamera {
    ArvCamera* camera = nullptr;  // one reference, the caller's
    std::string claimKey;         // the device's key in the registry of held cameras
    uint64_t claimToken = 0;
    std::string localAddress;  // of a GigE camera: the interface that reaches it
};

// `name`: an Aravis device id, an IPv4 address, or fake:SERIAL for an in-process fake camera,
// which then runs at `fakeFrameRate` whatever its trigger settings. 0 with `out` filled, or an
// error code with nothing held.
int32_t openCamera(const std::string& name, int fakeFrameRate, OpenedCamera& out);

}  // namespace yol::genicam
