// The command line's progress; see RecordProgress.h.
#include "RecordProgress.h"

#include <QByteArray>
#include <algorithm>

namespace yol {
namespace {
constexpr int BarWidth = 30;
constexpr double RedrawMs = 100;
}  // namespace

RecordProgress::RecordProgress(std::FILE* out, bool terminal, int64_t total, Clock& clock)
    : m_out(out),
      m_terminal(terminal),
      m_total(std::max<int64_t>(total, 1)),
      m_clock(clock),
      m_startMs(clock.nowMs()) {}

QByteArray RecordProgress::rateText(int64_t done) const {
    const double ms = m_clock.nowMs() - m_startMs;
    // Not printf's %f, which writes the user's decimal comma into a line that scripts read.
    return QByteArray::number(ms > 0 ? done * 1000.0 / ms : 0.0, 'f', 1);
}

void RecordProgress::drawBar(int64_t done) {
    const int filled = int(BarWidth * done / m_total);
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.');
    const QByteArray line = '[' + bar + "] " + QByteArray::number(qlonglong(done)) + '/' +
                            QByteArray::number(qlonglong(m_total)) + " sets " + rateText(done) +
                            " sets/s";
    // Blanks over the end of a longer line before it (a rate of 100.2 followed by 99.8).
    m_barLength = std::max(m_barLength, line.size());
    std::fprintf(m_out, "\r%s", line.leftJustified(m_barLength).constData());
    std::fflush(m_out);
    m_drawnMs = m_clock.nowMs();
}

void RecordProgress::update(int64_t done) {
    if (m_terminal) {
        if (m_clock.nowMs() - m_drawnMs >= RedrawMs || done == m_total)
            drawBar(done);
        return;
    }
    const int64_t tenths = 10 * done / m_total;
    if (tenths <= m_tenthsShown)
        return;
    m_tenthsShown = tenths;
    std::fprintf(m_out, "yolsample: %lld/%lld sets recorded, %s sets/s\n", (long long)done,
                 (long long)m_total, rateText(done).constData());
    std::fflush(m_out);
}

void RecordProgress::end(int64_t done) {
    if (m_terminal) {
        drawBar(done);
        std::fputc('\n', m_out);
        std::fflush(m_out);
        return;
    }
    update(done);
}

}  // namespace yol
