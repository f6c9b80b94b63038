// The four channel pages of one capture of both boards, with the frame data that came with each,
// and what is told of them to those who watch the captures.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

#include "FrameInfo.h"

namespace yol {

inline constexpr int Channels = 4;

struct FrameSet {
    // Channels 1..4: board 0 page 0, board 0 page 1, board 1 page 0, board 1 page 1. The pages
    // share their pixels with the images until a later capture writes elsewhere.
    std::array<QImage, Channels> pages;
    std::array<FrameInfo, Channels> frames;
};

class FrameSetObserver {
public:
    virtual ~FrameSetObserver() = default;
    // Set-up (the settings-file choice and opening the boards) begins; what came before is over.
    virtual void setUpStarting() {}
    // Set-up has ended; `ok` when both boards are open and the first capture was made.
    virtual void setUpEnded(bool /*ok*/) {}
    // A capture of both boards completed.
    virtual void setCaptured(const FrameSet& set) = 0;
    // A capture of both boards failed with `code` (or was given up after its time-out).
    virtual void captureFailed(int32_t /*code*/) {}
};

}  // namespace yol
