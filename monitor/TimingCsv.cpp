// The lines of a timing log; see TimingCsv.h.
#include "TimingCsv.h"

#include "SetTiming.h"

namespace yol {

// Formats sets of frames as CSV lines. The first call of rows() fixes the origin from which all
// later starts are counted, so one TimingCsv serves one log. microsecondsText() splits an unsigned
// magnitude, which can hold even the lowest int64_t, and puts the sign back last: -1005 gives 1
// and 005, so "-1.005".
QByteArray microsecondsText(int64_t ns) {
    const bool negative = ns < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(ns) : uint64_t(ns);
    QByteArray text = QByteArray::number(qulonglong(magnitude / 1000)) + '.' +
                      QByteArray::number(qulonglong(magnitude % 1000)).rightJustified(3, '0');
    return negative ? '-' + text : text;
}

QByteArray TimingCsv::header() const {
    QByteArray h("set,channel,frame_id,start_us,offset_us,skew_us,skipped");
    if (m_withFile)
        h += ",file";
    return h + '\n';
}

QByteArray TimingCsv::rows(int64_t set, const std::array<FrameInfo, Channels>& frames,
                           const std::array<QString, Channels>& files) {
    const SetTiming timing = timingOf(frames);
    if (!m_hasOrigin) {
        m_originNs = timing.earliestNs;
        m_hasOrigin = true;
    }
    QByteArray out;
    // The set number and the skew are the same on all four lines.
    for (int k = 0; k < Channels; ++k) {
        out += QByteArray::number(qlonglong(set)) + ',' + QByteArray::number(k + 1) + ',' +
               QByteArray::number(qulonglong(frames[k].frameId)) + ',' +
               microsecondsText(frames[k].startNs - m_originNs) + ',' +
               microsecondsText(timing.offsetNs[k]) + ',' + microsecondsText(timing.skewNs) + ',' +
               QByteArray::number(frames[k].skipped);
        // Hangs on the same flag as the header's last column, so that titles and values stay
        // matched.
        if (m_withFile)
            out += ',' + files[k].toUtf8();
        out += '\n';
    }
    return out;
}

}  // namespace yol
