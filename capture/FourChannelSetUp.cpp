// Four-channel set-up of both boards; see FourChannelSetUp.h.
#include "FourChannelSetUp.h"

#include "YolError.h"

namespace yol {

std::array<SetUpRefusal, 2> setUpFourChannels(YolVideo& board0, YolVideo& board1) {
    // Channel, sync and trigger mode of each board.
    constexpr int32_t Modes[2][3] = {{2, 2, 1}, {2, 1, 2}};
    YolVideo* const boards[2] = {&board0, &board1};
    std::array<SetUpRefusal, 2> refused;
    for (int b = 0; b < 2; ++b) {
        YolVideo& board = *boards[b];
        void (YolVideo::*const steps[3])(int32_t) = {
            &YolVideo::SetChannelMode, &YolVideo::SetSyncMode, &YolVideo::SetTriggerMode};
        for (int s = 0; s < 3; ++s) {
            try {
                (board.*steps[s])(Modes[b][s]);
            } catch (const YolError& e) {
                if (refused[b].code == 0 && e.code() != 0)
                    refused[b] = {e.code(), board.LastErrorDetail()};
            }
        }
    }
    // Both boards' last errors are read, as ever, also after a refusal.
    for (int b = 0; b < 2; ++b)
        if (const int32_t code = boards[b]->GetLastError(); code != 0 && refused[b].code == 0)
            refused[b] = {code, boards[b]->LastErrorDetail()};
    return refused;
}

}  // namespace yol
