// The cameras that this process holds, each under the key of the device a camera name resolved
// to, and the frame buffers allocated for them. A camera is held by one channel at a time, as a
// real camera admits one controller; tests reach the camera side of a held fake camera through
// its device.
#pragma once

#include <arv.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace yol::genicam {

// Records that a channel holds `key` and sets `token` to this claim's; false when another channel
// holds it. A claim that is still being released is waited for up to `wait`, then taken over (at
// once when its camera was lost): a camera that stopped answering must not keep its channel from
// opening it again once it is back.
bool claimCamera(const std::string& key, std::chrono::milliseconds wait, uint64_t& token);
void attachDevice(const std::string& key, uint64_t token, ArvDevice* device);
// The camera is being let go of: its device is no longer reachable through heldDevice().
void markReleasing(const std::string& key, uint64_t token, bool lost);
// Ends the claim `token`; a claim that was taken over since is left alone.
void releaseCamera(const std::string& key, uint64_t token);

// The device of a held camera (owned by its channel), or null.
ArvDevice* heldDevice(const std::string& key);

// A frame buffer of `size` bytes, starting on a cache line, that is counted until it is freed;
// null where the memory cannot be had.
ArvBuffer* newFrameBuffer(std::size_t size);
// Frame buffers allocated and not yet freed, over all cameras.
int liveFrameBuffers();

// Incomplete frames that captures skipped, over all cameras since the process started.
void countSkippedFrame();
int64_t skippedFrames();

// Devices that opening a camera created, over the process's life.
void countOpenedDevice();
int devicesOpened();

}  // namespace yol::genicam
