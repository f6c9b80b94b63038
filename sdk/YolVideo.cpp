// Capture board component; see YolVideo.h.
#include "YolVideo.h"

#include "FrameSourceFactory.h"
#include "YolError.h"
#include "YolImage.h"

using namespace yol;

YolVideo::YolVideo(int board, std::shared_ptr<BoardLink> link)
    : m_board(board), m_link(std::move(link)) {}

// A board destroyed while open still closes its source. After Close() or a failed Open() m_source
// is null and nothing is left to close.
YolVideo::~YolVideo() {
    if (m_source)
        m_source->close();
}

// Stores the code and its detail before throwing, so both can still be read once the exception is
// caught. Without a `source` argument the open one supplies the detail; with neither, the detail
// becomes empty.
void YolVideo::fail(int32_t code, const FrameSource* source) {
    if (!source)
        source = m_source.get();
    m_lastError = code;
    m_lastErrorDetail = source ? source->failureDetail() : QString();
    throw YolError(code);
}

// The last error is cleared only after the body returns: an exception skips those lines and leaves
// what fail() stored. The void case is separate because a void result cannot be held in a variable
// while the error is cleared.
template <typename F>
auto YolVideo::run(F&& body) {
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        m_lastError = err::Ok;
        m_lastErrorDetail.clear();
    } else {
        auto result = body();
        m_lastError = err::Ok;
        m_lastErrorDetail.clear();
        return result;
    }
}

void YolVideo::requireOpen() {
    if (!m_source)
        fail(err::BoardNotOpen);
}

void YolVideo::Open() {
    // Open fails before a source is set: the detail comes with the code.
    const auto refuse = [this](int32_t code, const QString& detail) {
        m_lastError = code;
        m_lastErrorDetail = detail;
        throw YolError(code);
    };
    run([&] {
        // The old source goes first, so a reopen that fails leaves the board closed rather than
        // running on its earlier settings.
        if (m_source) {
            m_source->close();
            m_source.reset();
            m_capturing = false;
        }
        BoardSettings settings;
        const SettingsResult read = loadBoardSettings(m_confFile, m_board, settings);
        if (read.code != 0)
            refuse(read.code, settingsFailureDetail(m_confFile, read));
        int32_t code = 0;
        std::unique_ptr<FrameSource> source = makeFrameSource(settings, m_board, m_link, code);
        if (!source)
            fail(code);
        CaptureParams initial;
        code = source->open(settings, initial);
        // The new source is passed along because m_source is still null here and could give no
        // detail.
        if (code != 0)
            fail(code, source.get());
        m_params = initial;
        m_skewToleranceUs = settings.skewToleranceUs;
        m_source = std::move(source);
    });
}

void YolVideo::Close() {
    run([&] {
        if (!m_source)
            return;
        m_source->close();
        m_source.reset();
        m_capturing = false;
    });
}

void YolVideo::SetupImage(YolImage& image) {
    run([&] {
        requireOpen();
        const QSize size = m_source->pageSize();
        // `this` marks the image as this board's, which GrabStart checks. Changing the binarize
        // mode changes the depth between 8 and 1, so the image must be set up again before the
        // next capture.
        image.setup(size.width(), size.height(), m_params.binarizeMode == 1 ? 1 : 8, this);
    });
}

int32_t YolVideo::GetOffset() {
    return run([&] {
        requireOpen();
        return m_params.offset;
    });
}

int32_t YolVideo::GetExposure() {
    return run([&] {
        requireOpen();
        return m_params.exposure;
    });
}

int32_t YolVideo::GetBinarizeLevel() {
    return run([&] {
        requireOpen();
        return m_params.binarizeLevel;
    });
}

// Both bounds are inclusive, and m_params changes only after the source accepts the whole set.
// SetOffset(512) exceeds 511, so it fails before apply() and the old offset stays.
void YolVideo::setParam(int32_t CaptureParams::*field, int32_t value, int32_t min, int32_t max) {
    run([&] {
        requireOpen();
        if (value < min || value > max)
            fail(err::ArgumentOutOfRange);
        CaptureParams next = m_params;
        next.*field = value;
        const int32_t code = m_source->apply(next);
        if (code != 0)
            fail(code);
        m_params = next;
    });
}

// The setup step runs before the range check, so its error wins: SetChannelMode(3) reports
// ArgumentOutOfRange only if that step returned 0.
void YolVideo::setSetupParam(int32_t CaptureParams::*field, int32_t value, int32_t min,
                             int32_t max) {
    run([&] {
        requireOpen();
        const int32_t code = m_source->applySetupStep();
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
        if (m_capturing && m_source->busy())
            fail(err::CaptureInProgress);
        // Cleared before the checks, so a start that fails leaves GrabWait nothing to wait for.
        m_capturing = false;
        const QSize size = m_source->pageSize();
        const int bits = m_params.binarizeMode == 1 ? 1 : 8;
        if (!image.isSetUpFor(size.width(), size.height(), bits, this))
            fail(err::ImageNotSetUp);
        const int32_t code = m_source->start(image);
        if (code != 0)
            fail(code);
        m_capturing = true;
    });
}

void YolVideo::GrabWait() {
    run([&] {
        requireOpen();
        if (!m_capturing)
            return;
        // Cleared before waiting, so the capture counts as over even when wait() fails; a second
        // GrabWait returns at once.
        m_capturing = false;
        const int32_t code = m_source->wait();
        if (code != 0)
            fail(code);
    });
}

void YolVideo::Grab(YolImage& image) {
    GrabStart(image);
    GrabWait();
}

int32_t YolVideo::GrabBusy() {
    // Leaves m_capturing set when the capture has ended, so a later GrabWait still collects its
    // result.
    return run([&] {
        requireOpen();
        return int32_t(m_capturing && m_source->busy() ? 1 : 0);
    });
}

void YolVideo::GrabAbort() {
    run([&] {
        requireOpen();
        m_source->abort();
        m_capturing = false;
    });
}
