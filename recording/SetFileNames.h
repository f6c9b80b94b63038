// The names of a recording's files: `{set:06d}_ch{k}.{ext}`, numbered on after the sets a folder
// already holds.
#pragma once

#include <QString>
#include <cstdint>

#include "PageFormat.h"

namespace yol {

// "000042_ch3.bmp"; numbers past 999999 take more digits.
QString recordedFileName(int64_t set, int channel, PageFormat format);

// The highest set number among the recorded files in `folder` (of either format), 0 when none.
int64_t highestRecordedSet(const QString& folder);

// The timing file every recording writes beside its pages.
inline QString timingFileName() {
    return QStringLiteral("timing.csv");
}

}  // namespace yol
