// The held cameras and the counts of frame buffers and skipped frames; see GenICamRegistry.h.
#include "GenICamRegistry.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace yol::genicam {
namespace {

struct HeldCamera {
    uint64_t token = 0;
    ArvDevice* device = nullptr;
    bool releasing = false;
    bool lost = false;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, HeldCamera> claims;
    uint64_t lastToken = 0;
};

// Never destroyed: a release still running at exit ends its claim here.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

std::atomic<int> frameBuffers{0};
std::atomic<int64_t> skipped{0};
std::atomic<int> openedDevices{0};

// Runs when Aravis finalizes a buffer, on whichever thread drops the last reference. Aravis calls
// it only for non-null user data, so the counter itself is the buffer's user data.
void frameBufferFreed(gpointer counter) {
    static_cast<std::atomic<int>*>(counter)->fetch_sub(1);
}

}  // namespace

bool claimCamera(const std::string& key, std::chrono::milliseconds wait, uint64_t& token) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    const auto free = [&] {
        const auto it = r.claims.find(key);
        return it == r.claims.end() || it->second.releasing;
    };
    if (!free())
        return false;
    r.released.wait_for(lock, wait, [&] {
        const auto it = r.claims.find(key);
        return it == r.claims.end() || it->second.lost;
    });
    token = ++r.lastToken;
    r.claims[key] = HeldCamera{token, nullptr, false, false};
    return true;
}

void attachDevice(const std::string& key, uint64_t token, ArvDevice* device) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.claims.find(key);
    if (it != r.claims.end() && it->second.token == token)
        it->second.device = device;
}

void markReleasing(const std::string& key, uint64_t token, bool lost) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.claims.find(key);
    if (it != r.claims.end() && it->second.token == token) {
        it->second.releasing = true;
        it->second.lost = lost;
    }
}

void releaseCamera(const std::string& key, uint64_t token) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        const auto it = r.claims.find(key);
        if (it == r.claims.end() || it->second.token != token)
            return;
        r.claims.erase(it);
    }
    r.released.notify_all();
}

ArvDevice* heldDevice(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.claims.find(key);
    return it == r.claims.end() || it->second.releasing ? nullptr : it->second.device;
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

void countSkippedFrame() {
    skipped.fetch_add(1);
}

int64_t skippedFrames() {
    return skipped.load();
}

void countOpenedDevice() {
    openedDevices.fetch_add(1);
}

int devicesOpened() {
    return openedDevices.load();
}

}  // namespace yol::genicam
