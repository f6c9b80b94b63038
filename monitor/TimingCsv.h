// The lines of a timing log: a header, then four lines a set (channels 1..4) with each frame's id,
// start, offset from ch1, the set's skew and the frames skipped before it. UTF-8, LF line ends.
// Times are in µs with three decimals, starts counted from the earliest start of the first set.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "FrameSet.h"

namespace yol {

class TimingCsv {
public:
    // `withFile`: one more column, `file`, the name each frame was written under.
    explicit TimingCsv(bool withFile = false) : m_withFile(withFile) {}

    QByteArray header() const;
    // The four lines of set number `set`; `files` only with the file column (an empty name where
    // the frame was not written).
    QByteArray rows(int64_t set, const std::array<FrameInfo, Channels>& frames,
                    const std::array<QString, Channels>& files = {});

private:
    bool m_withFile;
    bool m_hasOrigin = false;
    int64_t m_originNs = 0;
};

// `ns` as µs with exactly three decimals, computed in integers ("-0.250", "1234.567").
QByteArray microsecondsText(int64_t ns);

}  // namespace yol
