// The command line's progress on stderr: on a terminal a bar with the sets a second, redrawn in
// place, narrowed to the terminal's width; elsewhere (a log file, a pipe) one line at each tenth of
// the sets.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdio>

#include "Clock.h"

namespace yol {

class RecordProgress {
public:
    // `columns` tells the terminal's width at each redraw (a window can be resized meanwhile); 0,
    // or no function, for a width not known.
    RecordProgress(std::FILE* out, bool terminal, int64_t total, Clock& clock,
                   int (*columns)() = nullptr);
    // `done` sets recorded so far.
    void update(int64_t done);
    // The last figures, and the end of the bar's line.
    void end(int64_t done);

private:
    void drawBar(int64_t done);
    QByteArray barLine(int64_t done, int room) const;
    QByteArray rateText(int64_t done) const;

    std::FILE* m_out;
    bool m_terminal;
    int64_t m_total;
    Clock& m_clock;
    int (*m_columns)();
    double m_startMs;
    double m_drawnMs = -1e9;
    int64_t m_tenthsShown = 0;
    qsizetype m_barLength = 0;
};

}  // namespace yol
