// A board for tests; see RecordingVideo.h.
#include "RecordingVideo.h"

#include "ErrorCodes.h"
#include "YolError.h"

// Sends the board operations through call(), which logs them, throws where a failure is registered
// under the operation's name, and otherwise runs the YolVideo version. m_depth tells the window's
// calls from those the board makes on itself. GetLastError and LastErrorDetail stay outside call()
// and answer from the injected failure until a later outer call is let through.
RecordingVideo::RecordingVideo(int board, std::shared_ptr<yol::BoardLink> link, CallLog& log)
    : YolVideo(board, std::move(link)), m_log(log) {}

void RecordingVideo::failOn(const QString& operation, int32_t code, const QString& detail) {
    m_failures.insert(operation, {code, code, detail});
}

void RecordingVideo::failWithoutCodeOn(const QString& operation) {
    // The 0 still wins over the board's own code, since GetLastError tests whether m_reported
    // holds a value, not whether that value is nonzero.
    m_failures.insert(operation, {yol::err::CaptureFailed, 0, {}});
}

void RecordingVideo::stopFailing(const QString& operation) {
    // m_reported is left alone, so the last injected code is still answered until another call
    // gets through.
    if (operation.isEmpty())
        m_failures.clear();
    else
        m_failures.remove(operation);
}

template <typename F>
auto RecordingVideo::call(const char* operation, const QString& argument, F&& body) {
    if (m_depth == 0) {
        const QString name = QLatin1String(operation);
        // Logged before the failure is looked up, so a call that is made to fail appears in the
        // log too.
        m_log.add(board(), name, argument);
        const auto failure = m_failures.constFind(name);
        if (failure != m_failures.constEnd()) {
            m_reported = failure->reported;
            m_reportedDetail = failure->detail;
            throw YolError(failure->thrown);
        }
        // Cleared before the body runs, so if the board itself throws, GetLastError passes on the
        // board's own code.
        m_reported.reset();
    }
    ++m_depth;
    // The destructor lowers the depth even when body throws; otherwise the window's next calls
    // would pass for nested ones, unlogged and never made to fail.
    const struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    return body();
}

namespace {
QString number(int32_t value) {
    return QString::number(value);
}
}  // namespace

void RecordingVideo::VideoConfFile(const QString& path) {
    call("VideoConfFile", path, [&] { YolVideo::VideoConfFile(path); });
}
void RecordingVideo::Open() {
    call("Open", {}, [&] { YolVideo::Open(); });
}
void RecordingVideo::Close() {
    call("Close", {}, [&] { YolVideo::Close(); });
}
void RecordingVideo::SetupImage(YolImage& image) {
    call("SetupImage", m_log.imageName(&image), [&] { YolVideo::SetupImage(image); });
}
int32_t RecordingVideo::GetLastError() const {
    if (m_depth == 0)
        m_log.add(board(), QStringLiteral("GetLastError"));
    return m_reported ? *m_reported : YolVideo::GetLastError();
}
QString RecordingVideo::LastErrorDetail() const {
    return m_reported ? m_reportedDetail : YolVideo::LastErrorDetail();
}
int32_t RecordingVideo::GetOffset() {
    return call("GetOffset", {}, [&] { return YolVideo::GetOffset(); });
}
void RecordingVideo::SetOffset(int32_t offset) {
    call("SetOffset", number(offset), [&] { YolVideo::SetOffset(offset); });
}
int32_t RecordingVideo::GetExposure() {
    return call("GetExposure", {}, [&] { return YolVideo::GetExposure(); });
}
void RecordingVideo::SetExposure(int32_t microseconds) {
    call("SetExposure", number(microseconds), [&] { YolVideo::SetExposure(microseconds); });
}
void RecordingVideo::SetBinarizeMode(int32_t mode) {
    call("SetBinarizeMode", number(mode), [&] { YolVideo::SetBinarizeMode(mode); });
}
int32_t RecordingVideo::GetBinarizeLevel() {
    return call("GetBinarizeLevel", {}, [&] { return YolVideo::GetBinarizeLevel(); });
}
void RecordingVideo::SetBinarizeLevel(int32_t level) {
    call("SetBinarizeLevel", number(level), [&] { YolVideo::SetBinarizeLevel(level); });
}
void RecordingVideo::SetChannelMode(int32_t mode) {
    call("SetChannelMode", number(mode), [&] { YolVideo::SetChannelMode(mode); });
}
void RecordingVideo::SetSyncMode(int32_t mode) {
    call("SetSyncMode", number(mode), [&] { YolVideo::SetSyncMode(mode); });
}
void RecordingVideo::SetTriggerMode(int32_t mode) {
    call("SetTriggerMode", number(mode), [&] { YolVideo::SetTriggerMode(mode); });
}
void RecordingVideo::Grab(YolImage& image) {
    // YolVideo::Grab runs at depth 1, so a failure set on GrabStart or GrabWait does not strike
    // here; it has to be set on Grab.
    call("Grab", m_log.imageName(&image), [&] { YolVideo::Grab(image); });
}
void RecordingVideo::GrabStart(YolImage& image) {
    call("GrabStart", m_log.imageName(&image), [&] { YolVideo::GrabStart(image); });
}
void RecordingVideo::GrabWait() {
    call("GrabWait", {}, [&] { YolVideo::GrabWait(); });
}
int32_t RecordingVideo::GrabBusy() {
    return call("GrabBusy", {}, [&] { return YolVideo::GrabBusy(); });
}
void RecordingVideo::GrabAbort() {
    call("GrabAbort", {}, [&] { YolVideo::GrabAbort(); });
}
