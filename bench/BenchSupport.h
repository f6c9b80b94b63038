// What every benchmark case shares: statistics over repetitions, clocks, process figures, the
// table.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace bench {

struct Stats {
    double median = 0;
    double min = 0;
    double max = 0;
};
Stats statsOf(std::vector<double> samples);

double wallMs();
double processCpuMs();
double residentMiB();

// Whether the harness runs on an X display (QT_QPA_PLATFORM=xcb).
bool onXDisplay();
// CPU time the display server has used so far, or -1 when its process is not known: the script
// that starts the server names it in YOL_BENCH_X_SERVER_PID.
double displayServerCpuMs();

// Milliseconds per call of `frame`, `frames` calls a sample, after a short warm-up.
Stats timePerFrame(const std::function<void()>& frame, int frames, int repetitions);

// The same for two contenders, their samples taken in turn, so that a machine that slows down or
// speeds up during the run weighs on both alike.
struct Pair {
    Stats ours;
    Stats other;
};
Pair timeInTurn(const std::function<void()>& ours, const std::function<void()>& other, int frames,
                int repetitions);

// Wall time, this process's CPU and the display server's CPU per call of two contenders, their
// samples taken in turn as above. The server's figures are empty when it is not known.
struct Cost {
    Stats wallMs;
    Stats cpuMs;
    Stats serverMs;
};
struct CostPair {
    Cost ours;
    Cost other;
};
CostPair costsInTurn(const std::function<void()>& ours, const std::function<void()>& other,
                     int frames, int repetitions);

// "1.23-4.56 ms"
QString spreadMs(const Stats& s, int decimals = 3);

// One row of the printed table.
struct Row {
    QString name;
    QString ours;
    QString against;  // what ours is measured against: a lower bound, a naive way, a peer
    QString ratio;
    QString goal;
    QString spread;
};
// Prints the rows as a Markdown table, under its head unless `withHead` is false.
void printRows(const std::vector<Row>& rows, bool withHead = true);

}  // namespace bench
