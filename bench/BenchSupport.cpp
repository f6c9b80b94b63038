// Shared benchmark support; see BenchSupport.h.
#include "BenchSupport.h"

#include <unistd.h>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <ctime>

namespace bench {
namespace {

// One pair of clock readings spans all the calls, so the clock's own cost is spread over them: 300
// frames in 150 ms give 0.5 ms each. `frames` is the divisor and must be at least 1.
double sampleMs(const std::function<void()>& frame, int frames) {
    const double start = wallMs();
    for (int i = 0; i < frames; ++i)
        frame();
    return (wallMs() - start) / frames;
}

// The paint check in captureToScreen's measure counts on exactly three calls here: it expects 4 *
// (3 + frames * repetitions) paintings, so change both together.
void warmUp(const std::function<void()>& frame) {
    for (int i = 0; i < 3; ++i)
        frame();
}

}  // namespace

// Works on its own copy, so sorting leaves the caller's samples in the order they were taken. No
// samples give all zeros, which is how an unknown display server shows up in a Cost.
Stats statsOf(std::vector<double> samples) {
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 give 3, while 1, 2, 9 give 2.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back()};
}

double wallMs() {
    // The monotonic clock does not jump when the system time is set; only the difference of two
    // readings means anything.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Adds up the CPU time of all the process's threads, so over a span it can grow by more than
// wallMs does.
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field of statm is the resident size in pages: 2560 pages of 4096 bytes are 10
    // MiB.
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool onXDisplay() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

double displayServerCpuMs() {
    // Looked up once, on the first call, and kept for the process's life; setting the variable
    // later changes nothing.
    static const clockid_t clock = [] {
        bool ok = false;
        const int pid = qEnvironmentVariableIntValue("YOL_BENCH_X_SERVER_PID", &ok);
        clockid_t id{};
        return ok && pid > 0 && clock_getcpuclockid(pid, &id) == 0 ? id : clockid_t(-1);
    }();
    timespec ts{};
    if (clock == clockid_t(-1) || clock_gettime(clock, &ts) != 0)
        return -1;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Stats timePerFrame(const std::function<void()>& frame, int frames, int repetitions) {
    warmUp(frame);
    std::vector<double> samples;
    for (int r = 0; r < repetitions; ++r)
        samples.push_back(sampleMs(frame, frames));
    return statsOf(samples);
}

Pair timeInTurn(const std::function<void()>& ours, const std::function<void()>& other, int frames,
                int repetitions) {
    warmUp(ours);
    warmUp(other);
    std::vector<double> o, f;
    for (int r = 0; r < repetitions; ++r) {
        o.push_back(sampleMs(ours, frames));
        f.push_back(sampleMs(other, frames));
    }
    return {statsOf(o), statsOf(f)};
}

namespace {

struct CostSamples {
    std::vector<double> wall, cpu, server;
    void take(const std::function<void()>& frame, int frames) {
        const double w = wallMs(), c = processCpuMs(), x = displayServerCpuMs();
        for (int i = 0; i < frames; ++i)
            frame();
        wall.push_back((wallMs() - w) / frames);
        cpu.push_back((processCpuMs() - c) / frames);
        // With no server clock nothing is stored, so that the -1 never enters the statistics as if
        // it were a time.
        if (x >= 0)
            server.push_back((displayServerCpuMs() - x) / frames);
    }
    Cost stats() const { return {statsOf(wall), statsOf(cpu), statsOf(server)}; }
};

}  // namespace

CostPair costsInTurn(const std::function<void()>& ours, const std::function<void()>& other,
                     int frames, int repetitions) {
    warmUp(ours);
    warmUp(other);
    CostSamples o, f;
    for (int r = 0; r < repetitions; ++r) {
        o.take(ours, frames);
        f.take(other, frames);
    }
    return {o.stats(), f.stats()};
}

QString spreadMs(const Stats& s, int decimals) {
    return QStringLiteral("%1-%2 ms").arg(s.min, 0, 'f', decimals).arg(s.max, 0, 'f', decimals);
}

void printRows(const std::vector<Row>& rows, bool withHead) {
    std::vector<Row> all;
    if (withHead)
        all = {{"Case", "Ours", "Against", "Ours/against", "Goal", "Spread (min-max) or split"},
               {"---", "---", "---", "---", "---", "---"}};
    all.insert(all.end(), rows.begin(), rows.end());
    QTextStream out(stdout);
    for (const Row& r : all)
        out << "| " << r.name << " | " << r.ours << " | " << r.against << " | " << r.ratio << " | "
            << r.goal << " | " << r.spread << " |\n";
    out.flush();
}

}  // namespace bench
