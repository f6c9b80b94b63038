// The held cameras and the count of frame buffers; see GenICamRegistry.h.
#include "GenICamRegistry.h"

#include <atomic>
#include <map>
#include <mutex>

namespace yol::genicam {
namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, ArvDevice*>& held() {
    static std::map<std::string, ArvDevice*> cameras;
    return cameras;
}

std::atomic<int> frameBuffers{0};

// Runs when Aravis finalizes a buffer, on whichever thread drops the last reference. Aravis calls
// it only for non-null user data, so the counter itself is the buffer's user data.
void frameBufferFreed(gpointer counter) {
    static_cast<std::atomic<int>*>(counter)->fetch_sub(1);
}

}  // namespace

bool claimCamera(const std::string& name, ArvDevice* device) {
    std::lock_guard lock(registryMutex());
    return held().emplace(name, device).second;
}

void releaseCamera(const std::string& name) {
    std::lock_guard lock(registryMutex());
    held().erase(name);
}

ArvDevice* heldDevice(const std::string& name) {
    std::lock_guard lock(registryMutex());
    const auto it = held().find(name);
    return it == held().end() ? nullptr : it->second;
}

ArvBuffer* newFrameBuffer(std::size_t size) {
    ArvBuffer* buffer = arv_buffer_new_full(size, nullptr, &frameBuffers, frameBufferFreed);
    if (buffer)
        frameBuffers.fetch_add(1);
    return buffer;
}

int liveFrameBuffers() {
    return frameBuffers.load();
}

}  // namespace yol::genicam
