// Holds an in-process fake camera's stream thread inside its next frame until opened: a camera that
// delivers nothing, for as long as a test wants. Never holds longer than ten seconds.
#pragma once

#include <arv.h>  // GLib before Qt, whose `signals` keyword its headers would meet

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "genicam/GenICamRegistry.h"

struct FakeCameraGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered{false};

    static void run(ArvBuffer*, void* self, guint32, guint32, ArvPixelFormat) {
        FakeCameraGate& gate = *static_cast<FakeCameraGate*>(self);
        gate.entered.store(true);
        std::unique_lock lock(gate.mutex);
        gate.opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate.open; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// The fake camera that a board holds under `name` ("fake:{serial}"), or null.
inline ArvFakeCamera* heldFakeCamera(const std::string& name) {
    ArvDevice* device = yol::genicam::heldDevice(name);
    return device ? arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(device)) : nullptr;
}
