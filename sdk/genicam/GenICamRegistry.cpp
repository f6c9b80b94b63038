// The held cameras and the counts of frame buffers and skipped frames; see GenICamRegistry.h.
#include "GenICamRegistry.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "AlignedImage.h"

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
// it only for non-null user data, and frees no memory it was handed, so the buffer's own pixels
// are its user data.
void frameBufferFreed(gpointer pixels) {
    std::free(pixels);
    frameBuffers.fetch_sub(1);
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
    // Waiters for different keys share this variable, so all are woken to check their own.
    r.released.notify_all();
}

ArvDevice* heldDevice(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.claims.find(key);
    return it == r.claims.end() || it->second.releasing ? nullptr : it->second.device;
}

ArvBuffer* newFrameBuffer(std::size_t size) {
    // A frame backs a page without a copy, and the pane's kernels read pages in 64-byte pieces:
    // starting on a cache line, they read no line twice.
    void* pixels = yol::cacheLineAlloc(size);
    if (!pixels)
        return nullptr;
    // Written once now, so that its pages are mapped before the stream's thread first fills it:
    // faulting them in there, a page at a time while packets arrive, stalls the receive.
    std::memset(pixels, 0, size);
    frameBuffers.fetch_add(1);
    ArvBuffer* buffer = arv_buffer_new_full(size, pixels, pixels, frameBufferFreed);
    if (!buffer)
        frameBufferFreed(pixels);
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
