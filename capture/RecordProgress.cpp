// The command line's progress; see RecordProgress.h.
#include "RecordProgress.h"

#include <QByteArray>
#include <algorithm>

namespace yol {
namespace {
constexpr int BarWidth = 30;
constexpr int NarrowestBar = 5;
constexpr int UnknownColumns = 80;
constexpr double RedrawMs = 100;
}  // namespace

RecordProgress::RecordProgress(std::FILE* out, bool terminal, int64_t total, Clock& clock,
                               int (*columns)())
    : m_out(out),
      m_terminal(terminal),
      m_total(std::max<int64_t>(total, 1)),
      m_clock(clock),
      m_columns(columns),
      m_startMs(clock.nowMs()) {}

QByteArray RecordProgress::rateText(int64_t done) const {
    const double ms = m_clock.nowMs() - m_startMs;
    // Not printf's %f, which writes the user's decimal comma into a line that scripts read.
    return QByteArray::number(ms > 0 ? done * 1000.0 / ms : 0.0, 'f', 1);
}

QByteArray RecordProgress::barLine(int64_t done, int room) const {
    const QByteArray doneText = QByteArray::number(qlonglong(done));
    const QByteArray totalText = QByteArray::number(qlonglong(m_total));
    const QByteArray rate = rateText(done);
    const QByteArray figures = doneText + '/' + totalText + " sets " + rate + " sets/s";
    // The bar keeps its width while the figures grow: room for the total done, and a rate of
    // up to six characters.
    const qsizetype widest = figures.size() + totalText.size() - doneText.size() +
                             std::max<qsizetype>(0, 6 - rate.size());
    const int width = std::min<int>(BarWidth, room - int(widest) - 3);
    if (width < NarrowestBar)
        return figures.left(room);
    const int filled = int(width * done / m_total);
    return '[' + QByteArray(filled, '#') + QByteArray(width - filled, '.') + "] " + figures;
}

void RecordProgress::drawBar(int64_t done) {
    const int reported = m_columns != nullptr ? m_columns() : 0;
    // A line that reaches the last column wraps, and "\r" then goes back to its wrapped part
    // only: each redraw would add a line to a narrow terminal.
    const int room = std::max(1, (reported > 0 ? reported : UnknownColumns) - 1);
    const QByteArray line = barLine(done, room);
    // Blanks over the end of a longer line before it (a rate of 100.2 followed by 99.8).
    m_barLength = std::max(m_barLength, line.size());
    std::fprintf(m_out, "\r%s",
                 line.leftJustified(std::min<qsizetype>(m_barLength, room)).constData());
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
