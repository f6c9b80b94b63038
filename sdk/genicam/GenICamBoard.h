// A board whose two channels are GenICam cameras (GigE Vision, USB3 Vision, or Aravis's in-process
// fake), driven through Aravis, each camera by a thread of its own. Both cameras of a board deliver
// one frame each per capture, and the two pages are written together, on the caller's thread, when
// the capture ends in busy() or wait().
#pragma once

#include <memory>

#include "BoardLink.h"
#include "FrameSource.h"

namespace yol {

class GenICamBoard final : public FrameSource {
public:
    // Real cameras are synchronised by their trigger wiring: of the link only its clock is used,
    // whose waits a capture's wait for its frames goes through.
    GenICamBoard(int board, std::shared_ptr<BoardLink> link);
    ~GenICamBoard() override;

    int32_t open(const BoardSettings& settings, CaptureParams& initial) override;
    void close() override;
    int32_t apply(const CaptureParams& params) override;
    int32_t applySetupStep() override { return 0; }
    QSize pageSize() const override;

    int32_t start(YolImage& image) override;
    bool busy() override;
    int32_t wait() override;
    void abort() override;

    QString failureDetail() const override;
    StreamCounts streamCounts(int page) const override;

private:
    struct Rig;  // the cameras and the capture in progress, behind Aravis's headers
    std::unique_ptr<Rig> m_rig;
};

}  // namespace yol
