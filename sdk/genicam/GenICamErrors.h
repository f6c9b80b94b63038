// What an Aravis failure means to the board's caller: each becomes one documented error code.
#pragma once

#include <arv.h>

#include <cstdint>

namespace yol::genicam {

// The code for a failure Aravis reported; 0 for no error.
int32_t codeOf(const GError* error);

// The code for a frame buffer that came back from a stream; 0 for a complete frame.
int32_t codeOf(ArvBufferStatus status);

// Takes the code of `error` and frees it; 0 when there was none.
int32_t takeCode(GError*& error);

}  // namespace yol::genicam
