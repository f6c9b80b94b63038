// Both boards set up for four-channel simultaneous capture: board 0 leads on its internal trigger
// and sends its sync pulse as each capture starts; board 1 follows on its external trigger.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "YolVideo.h"

namespace yol {

struct SetUpRefusal {
    int32_t code = 0;  // 0: the board took all three steps
    QString detail;    // the board's words for that step, where it gives any
};

// Every step is tried on both boards, whatever an earlier one did; for each board, the first step
// it refused. A later step that succeeds clears the board's last error, so reading GetLastError
// once at the end would take a refused channel or sync mode for a set-up that worked.
std::array<SetUpRefusal, 2> setUpFourChannels(YolVideo& board0, YolVideo& board1);

}  // namespace yol
