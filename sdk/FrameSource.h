// Where a board's frames come from: the simulated rig, or real cameras. YolVideo keeps the board's
// state and error codes; a source only opens, applies settings and captures.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

#include "BoardSettings.h"

class YolImage;

namespace yol {

// The capture settings of a board, as the board's operations set them.
struct CaptureParams {
    int32_t exposure = 5000;  // microseconds
    int32_t offset = 0;
    int32_t binarizeMode = 0;  // 0: 8 bits per pixel, 1: 1 bit per pixel
    int32_t binarizeLevel = 128;
    int32_t channelMode = 2;
    int32_t syncMode = 0;  // 0: none, 1: receives sync, 2: sends a sync pulse when a capture starts
    int32_t triggerMode = 1;  // 1: internal (software), 2: external
};

// A camera's stream since Open: frames lost because no buffer was free for them, and incomplete
// frames that captures skipped (the sum of the `skipped` its pages carried, failed captures too).
struct StreamCounts {
    uint64_t lostForWantOfBuffer = 0;
    uint64_t incompleteFrames = 0;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Each returns 0 or an error code.
    virtual int32_t open(const BoardSettings& settings, CaptureParams& initial) = 0;
    virtual void close() = 0;
    virtual int32_t apply(const CaptureParams& params) = 0;
    virtual int32_t applySetupStep() = 0;  // SetChannelMode, SetSyncMode, SetTriggerMode
    virtual QSize pageSize() const = 0;

    // A capture: start returns at once; busy is true until it has ended; wait blocks, never without
    // bound, until it has ended and returns its result; abort ends it at once.
    virtual int32_t start(YolImage& image) = 0;
    virtual bool busy() = 0;
    virtual int32_t wait() = 0;
    virtual void abort() = 0;

    // What the last failure was, in words a log line can carry beside its code, such as
    // "channel 3 (fake:B0C1): no camera answers"; empty when there is nothing to add to the code.
    virtual QString failureDetail() const { return {}; }

    // The counts of the camera of `page` (0 or 1); zero for a source without streams.
    virtual StreamCounts streamCounts(int page) const {
        (void)page;
        return {};
    }
};

}  // namespace yol
