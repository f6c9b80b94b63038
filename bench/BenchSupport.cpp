// Shared benchmark support; see BenchSupport.h.
#include "BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "frmMain.h"

namespace bench {

Stats statsOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back()};
}

double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QByteArray rampRig(int width, int height, int frameRate) {
    return QStringLiteral("[Rig]\nPattern=Ramp\nWidth=%1\nHeight=%2\nFrameRate=%3\n")
        .arg(width)
        .arg(height)
        .arg(frameRate)
        .toUtf8();
}

RigWindow::RigWindow(const QByteArray& ini) {
    const QString path = m_dir.filePath(QStringLiteral("rig.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(ini);
    file.close();
    m_dialog = std::make_unique<AnsweringDialog>(path);
    MainWindowServices services;
    services.messages = &m_messages;
    services.settingsDialog = m_dialog.get();
    m_window = std::make_unique<frmMain>(services);
    m_window->load();
    QApplication::processEvents();
}

RigWindow::~RigWindow() {
    m_window->close();
    m_window.reset();
}

void printRows(const std::vector<Row>& rows) {
    std::vector<Row> all = {{"Case", "Ours", "Floor", "Ours/floor", "Goal", "Spread (ours, min-max)"}};
    all.insert(all.end(), rows.begin(), rows.end());
    QTextStream out(stdout);
    for (const Row& r : all)
        out << "| " << r.name << " | " << r.ours << " | " << r.floor << " | " << r.ratio << " | "
            << r.goal << " | " << r.spread << " |\n";
    out.flush();
}

}  // namespace bench
