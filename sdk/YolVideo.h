// Capture board component: one board with two channels. Every operation that fails throws YolError
// and leaves its code in GetLastError; one that succeeds leaves 0 there. The operations are virtual
// so that tests can stand a recording or failing board in its place.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "BoardLink.h"
#include "FrameSource.h"

class YolImage;

class YolVideo {
public:
    // `board` is 0 or 1; both boards of one rig share one link.
    YolVideo(int board, std::shared_ptr<yol::BoardLink> link);
    virtual ~YolVideo();
    YolVideo(const YolVideo&) = delete;
    YolVideo& operator=(const YolVideo&) = delete;

    virtual void VideoConfFile(const QString& path) { m_confFile = path; }
    QString VideoConfFile() const { return m_confFile; }

    virtual void Open();
    virtual void Close();
    virtual void SetupImage(YolImage& image);
    virtual int32_t GetLastError() const { return m_lastError; }
    // Beside GetLastError's code: what failed, for a log line ("{file}:{line}: {what}", or
    // "channel {k} ({camera}): {what}"); empty when the code says it all or nothing failed.
    virtual QString LastErrorDetail() const { return m_lastErrorDetail; }

    virtual int32_t GetOffset();
    virtual void SetOffset(int32_t offset);
    virtual int32_t GetExposure();
    virtual void SetExposure(int32_t microseconds);
    virtual void SetBinarizeMode(int32_t mode);
    virtual int32_t GetBinarizeLevel();
    virtual void SetBinarizeLevel(int32_t level);
    virtual void SetChannelMode(int32_t mode);
    virtual void SetSyncMode(int32_t mode);
    virtual void SetTriggerMode(int32_t mode);

    virtual void Grab(YolImage& image);
    virtual void GrabStart(YolImage& image);
    virtual void GrabWait();
    virtual int32_t GrabBusy();
    virtual void GrabAbort();

    bool isOpen() const { return m_source != nullptr; }
    int board() const { return m_board; }
    const yol::CaptureParams& params() const { return m_params; }
    // The within-set skew the settings file accepts, in µs (its SkewTolerance key).
    int skewToleranceUs() const { return m_skewToleranceUs; }
    // The stream counts of the camera of `page` (0 or 1); zero while closed or on the simulator.
    yol::StreamCounts streamCounts(int page) const {
        return m_source ? m_source->streamCounts(page) : yol::StreamCounts{};
    }

private:
    template <typename F>
    auto run(F&& body);
    void requireOpen();
    void fail(int32_t code, const yol::FrameSource* source = nullptr);
    void setParam(int32_t yol::CaptureParams::*field, int32_t value, int32_t min, int32_t max);
    void setSetupParam(int32_t yol::CaptureParams::*field, int32_t value, int32_t min, int32_t max);

    int m_board;
    std::shared_ptr<yol::BoardLink> m_link;
    QString m_confFile;
    std::unique_ptr<yol::FrameSource> m_source;
    yol::CaptureParams m_params;
    bool m_capturing = false;
    int m_skewToleranceUs = 1000;
    int32_t m_lastError = 0;
    QString m_lastErrorDetail;
};
