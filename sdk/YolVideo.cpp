// Capture board component; see YolVideo.h.
#include "YolVideo.h"

#include "FrameSourceFactory.h"
#include "YolError.h"
#include "YolImage.h"

using namespace yol;

YolVideo::YolVideo(int board, std::shared_ptr<BoardLink> link)
    : board_(board), link_(std::move(link)) {}

YolVideo::~YolVideo() {
    if (source_)
        source_->close();
}

void YolVideo::fail(int32_t code) {
    lastError_ = code;
    throw YolError(code);
}

template <typename F>
auto YolVideo::run(F&& body) {
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        lastError_ = err::Ok;
    } else {
        auto result = body();
        lastError_ = err::Ok;
        return result;
    }
}

void YolVideo::requireOpen() const {
    if (!source_)
        const_cast<YolVideo*>(this)->fail(err::BoardNotOpen);
}

void YolVideo::Open() {
    run([&] {
        if (source_) {
            source_->close();
            source_.reset();
            capturing_ = false;
        }
        BoardSettings settings;
        const SettingsResult read = loadBoardSettings(confFile_, board_, settings);
        if (read.code != 0)
            fail(read.code);
        int32_t code = 0;
        std::unique_ptr<FrameSource> source = makeFrameSource(settings, board_, link_, code);
        if (!source)
            fail(code);
        CaptureParams initial;
        code = source->open(settings, initial);
        if (code != 0)
            fail(code);
        params_ = initial;
        source_ = std::move(source);
    });
}

void YolVideo::Close() {
    run([&] {
        if (!source_)
            return;
        source_->close();
        source_.reset();
        capturing_ = false;
    });
}

void YolVideo::SetupImage(YolImage& image) {
    run([&] {
        requireOpen();
        const QSize size = source_->pageSize();
        image.setup(size.width(), size.height(), params_.binarizeMode == 1 ? 1 : 8, this);
    });
}

int32_t YolVideo::GetOffset() {
    return run([&] {
        requireOpen();
        return params_.offset;
    });
}

int32_t YolVideo::GetExposure() {
    return run([&] {
        requireOpen();
        return params_.exposure;
    });
}

int32_t YolVideo::GetBinarizeLevel() {
    return run([&] {
        requireOpen();
        return params_.binarizeLevel;
    });
}

void YolVideo::setParam(int32_t CaptureParams::*field, int32_t value, int32_t min, int32_t max) {
    run([&] {
        requireOpen();
        if (value < min || value > max)
            fail(err::ArgumentOutOfRange);
        CaptureParams next = params_;
        next.*field = value;
        const int32_t code = source_->apply(next);
        if (code != 0)
            fail(code);
        params_ = next;
    });
}

void YolVideo::setSetupParam(int32_t CaptureParams::*field, int32_t value, int32_t min,
                             int32_t max) {
    run([&] {
        requireOpen();
        const int32_t code = source_->applySetupStep();
        if (code != 0)
            fail(code);
        setParam(field, value, min, max);
    });
}

void YolVideo::SetOffset(int32_t offset) {
    setParam(&CaptureParams::offset, offset, -512, 511);
}
void YolVideo::SetExposure(int32_t us) {
    setParam(&CaptureParams::exposure, us, 1, 1000000);
}
void YolVideo::SetBinarizeMode(int32_t mode) {
    setParam(&CaptureParams::binarizeMode, mode, 0, 1);
}
void YolVideo::SetBinarizeLevel(int32_t level) {
    setParam(&CaptureParams::binarizeLevel, level, 0, 255);
}
void YolVideo::SetChannelMode(int32_t mode) {
    setSetupParam(&CaptureParams::channelMode, mode, 1, 2);
}
void YolVideo::SetSyncMode(int32_t mode) {
    setSetupParam(&CaptureParams::syncMode, mode, 0, 2);
}
void YolVideo::SetTriggerMode(int32_t mode) {
    setSetupParam(&CaptureParams::triggerMode, mode, 1, 2);
}

void YolVideo::GrabStart(YolImage& image) {
    run([&] {
        requireOpen();
        // A capture that ended without a GrabWait (the timed path only polls board 1) is over.
        if (capturing_ && source_->busy())
            fail(err::CaptureInProgress);
        capturing_ = false;
        const QSize size = source_->pageSize();
        const int bits = params_.binarizeMode == 1 ? 1 : 8;
        if (!image.isSetUpFor(size.width(), size.height(), bits, this))
            fail(err::ImageNotSetUp);
        const int32_t code = source_->start(image);
        if (code != 0)
            fail(code);
        capturing_ = true;
    });
}

void YolVideo::GrabWait() {
    run([&] {
        requireOpen();
        if (!capturing_)
            return;
        capturing_ = false;
        const int32_t code = source_->wait();
        if (code != 0)
            fail(code);
    });
}

void YolVideo::Grab(YolImage& image) {
    GrabStart(image);
    GrabWait();
}

int32_t YolVideo::GrabBusy() {
    return run([&] {
        requireOpen();
        return int32_t(capturing_ && source_->busy() ? 1 : 0);
    });
}

void YolVideo::GrabAbort() {
    run([&] {
        requireOpen();
        source_->abort();
        capturing_ = false;
    });
}
