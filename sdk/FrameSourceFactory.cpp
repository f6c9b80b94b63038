// Frame source choice by the settings file's `Source` key.
#include "FrameSourceFactory.h"

#include "ErrorCodes.h"
#include "simulator/SimulatedBoard.h"

#ifdef YOL_HAVE_ARAVIS
#include "genicam/GenICamBoard.h"
#endif

namespace yol {

// Chooses the source class by settings.source and passes it the board number and the shared link;
// opening it is left to the caller. `code` starts as Ok and changes only where null is returned,
// including for an enum value that matches no case.
std::unique_ptr<FrameSource> makeFrameSource(const BoardSettings& settings, int board,
                                             const std::shared_ptr<BoardLink>& link,
                                             int32_t& code) {
    code = err::Ok;
    switch (settings.source) {
        case SourceKind::Simulator:
            return std::make_unique<SimulatedBoard>(board, link);
        case SourceKind::GenICam:
#ifdef YOL_HAVE_ARAVIS
            return std::make_unique<GenICamBoard>(board, link);
#else
            code = err::SourceNotBuilt;
            return nullptr;
#endif
    }
    code = err::SettingsUnknownSource;
    return nullptr;
}

}  // namespace yol
