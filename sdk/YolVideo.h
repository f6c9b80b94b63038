// Capture board component: one board with two channels. Every operation that fails throws YolError and
// leaves its code in GetLastError; one that succeeds leaves 0 there.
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
    ~YolVideo();
    YolVideo(const YolVideo&) = delete;
    YolVideo& operator=(const YolVideo&) = delete;

    void VideoConfFile(const QString& path) { confFile_ = path; }
    QString VideoConfFile() const { return confFile_; }

    void Open();
    void Close();
    void SetupImage(YolImage& image);
    int32_t GetLastError() const { return lastError_; }

    int32_t GetOffset();
    void SetOffset(int32_t offset);
    int32_t GetExposure();
    void SetExposure(int32_t microseconds);
    void SetBinarizeMode(int32_t mode);
    int32_t GetBinarizeLevel();
    void SetBinarizeLevel(int32_t level);
    void SetChannelMode(int32_t mode);
    void SetSyncMode(int32_t mode);
    void SetTriggerMode(int32_t mode);

    void Grab(YolImage& image);
    void GrabStart(YolImage& image);
    void GrabWait();
    int32_t GrabBusy();
    void GrabAbort();

    bool isOpen() const { return source_ != nullptr; }
    int board() const { return board_; }
    const yol::CaptureParams& params() const { return params_; }

private:
    template <typename F>
    auto run(F&& body);
    void requireOpen() const;
    void fail(int32_t code);
    void setParam(int32_t yol::CaptureParams::*field, int32_t value, int32_t min, int32_t max);
    void setSetupParam(int32_t yol::CaptureParams::*field, int32_t value, int32_t min, int32_t max);

    int board_;
    std::shared_ptr<yol::BoardLink> link_;
    QString confFile_;
    std::unique_ptr<yol::FrameSource> source_;
    yol::CaptureParams params_;
    bool capturing_ = false;
    int32_t lastError_ = 0;
};
