// A board for tests: logs every call the window makes, passes it to the simulated board, and fails
// the operations it is told to fail.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "CallLog.h"
#include "YolVideo.h"

class RecordingVideo : public YolVideo {
public:
    RecordingVideo(int board, std::shared_ptr<yol::BoardLink> link, CallLog& log);

    // From now on every call of `operation` throws without reaching the board and leaves `code`
    // in GetLastError, and `detail` in LastErrorDetail, until the next call that succeeds.
    void failOn(const QString& operation, int32_t code, const QString& detail = {});
    // From now on every call of `operation` throws while GetLastError reports 0.
    void failWithoutCodeOn(const QString& operation);
    // Lets `operation` (every operation when empty) reach the board again.
    void stopFailing(const QString& operation = {});

    void VideoConfFile(const QString& path) override;
    void Open() override;
    void Close() override;
    void SetupImage(YolImage& image) override;
    int32_t GetLastError() const override;
    QString LastErrorDetail() const override;
    int32_t GetOffset() override;
    void SetOffset(int32_t offset) override;
    int32_t GetExposure() override;
    void SetExposure(int32_t microseconds) override;
    void SetBinarizeMode(int32_t mode) override;
    int32_t GetBinarizeLevel() override;
    void SetBinarizeLevel(int32_t level) override;
    void SetChannelMode(int32_t mode) override;
    void SetSyncMode(int32_t mode) override;
    void SetTriggerMode(int32_t mode) override;
    void Grab(YolImage& image) override;
    void GrabStart(YolImage& image) override;
    void GrabWait() override;
    int32_t GrabBusy() override;
    void GrabAbort() override;

private:
    struct Failure {
        int32_t thrown;
        int32_t reported;
        QString detail;
    };
    // Logs and runs one call; calls the board makes on itself (Grab runs GrabStart and GrabWait)
    // are neither logged nor failed.
    template <typename F>
    auto call(const char* operation, const QString& argument, F&& body);

    CallLog& m_log;
    QHash<QString, Failure> m_failures;
    std::optional<int32_t> m_reported;  // GetLastError's answer after an injected failure
    QString m_reportedDetail;           // and LastErrorDetail's
    int m_depth = 0;
};
