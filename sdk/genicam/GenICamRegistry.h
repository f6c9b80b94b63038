// The cameras that this process holds, by the name a settings file gave them, and the frame buffers
// allocated for them. A camera is held by one channel at a time, as a real camera admits one
// controller; tests reach the camera side of a held fake camera through its device.
#pragma once

#include <arv.h>

#include <cstddef>
#include <string>

namespace yol::genicam {

// Records that a channel holds `name`; false when one already does.
bool claimCamera(const std::string& name, ArvDevice* device);
void releaseCamera(const std::string& name);

// The device of a held camera (owned by its channel), or null.
ArvDevice* heldDevice(const std::string& name);

// A frame buffer of `size` bytes that is counted until it is freed.
ArvBuffer* newFrameBuffer(std::size_t size);
// Frame buffers allocated and not yet freed, over all cameras.
int liveFrameBuffers();

}  // namespace yol::genicam
