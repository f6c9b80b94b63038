// Makes the frame source that a board's settings ask for.
#pragma once

#include <memory>

#include "BoardLink.h"
#include "FrameSource.h"

namespace yol {

// Returns null and sets `code` when the source cannot be made in this build.
std::unique_ptr<FrameSource> makeFrameSource(const BoardSettings& settings, int board,
                                             const std::shared_ptr<BoardLink>& link, int32_t& code);

}  // namespace yol
