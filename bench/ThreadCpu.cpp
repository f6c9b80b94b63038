// CPU time of named threads; see ThreadCpu.h.
#include "ThreadCpu.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <ctime>

namespace bench {
namespace {

// The stat line's fields after the name, which may itself hold blanks and brackets.
QList<QByteArray> statFields(const QByteArray& stat, QByteArray& name) {
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    name = stat.mid(open + 1, close - open - 1);
    return stat.mid(close + 2).split(' ');
}

// A thread's CPU clock, in nanoseconds where the kernel gives it; else the stat line's ticks.
double cpuMsOf(pid_t tid, const QList<QByteArray>& fields) {
    // Linux's clock id of one thread's CPU time (what pthread_getcpuclockid builds).
    const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6u);
    timespec ts{};
    if (clock_gettime(clock, &ts) == 0)
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    // Fields 14 and 15 of the line, user and system time; the list starts at field 3.
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

double threadsCpuMs(const QString& name) {
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray threadName;
        const QList<QByteArray> fields = statFields(file.readAll(), threadName);
        if (QString::fromUtf8(threadName) == name)
            total += cpuMsOf(pid_t(tid.toInt()), fields);
    }
    return total;
}

}  // namespace bench
