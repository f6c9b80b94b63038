// GigE live view against GStreamer; see GigELiveViewBench.h.
#include "GigELiveViewBench.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <ctime>
#include <map>
#include <vector>

#include "FrameInfo.h"
#include "FreeRunner.h"
#include "GigEFakes.h"
#include "NetworkInterfaces.h"
#include "PaneRaster.h"
#include "RigWindow.h"
#include "TickTimer.h"
#include "frmMain.h"

namespace bench {
namespace {

constexpr int PacketSize = 16404;
// The fakes' own rate, which neither viewer changes.
constexpr double CameraFps = 25;

struct Viewing {
    double cpuMsPerFrame = 0;  // the viewer's CPU per camera frame it showed
    double shown = 0;          // the share of the cameras' frames it showed
    double serverMsPerFrame = -1;
    bool fromNumbers = false;  // the share from the frames' numbers, else from the sets' rate
    QString fault;
};

QByteArray gigeRig(const GigEFakes& fakes, QSize size) {
    QString ini = QStringLiteral(
                      "[Rig]\nSource=GenICam\nWidth=%1\nHeight=%2\nExposure=10000\n"
                      "GrabTimeout=3000\nPacketSize=%3\n")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(PacketSize);
    for (int b = 0; b < 2; ++b)
        ini += QStringLiteral("[Board%1]\nCamera0=%2\nCamera1=%3\n")
                   .arg(b)
                   .arg(fakes.address(2 * b), fakes.address(2 * b + 1));
    return ini.toUtf8();
}

// Ours: the window's free-run at `full` or zoom 1, for `seconds`.
Viewing ours(const GigEFakes& fakes, QSize size, bool full, double seconds, QSize& shownSize) {
    RigWindow rig(gigeRig(fakes, size));
    frmMain& window = rig.window();
    if (full)
        window.cmdDispFull_Click();
    else
        window.cmdDisp1_Click();
    const YolDisplayEx& pane = *window.YolDisplayEx1;
    shownSize = yol::shownPixels(size, pane.Zoom(), {}, pane.size()).size();
    // Each camera's frame numbers as the panes showed them, in turn.
    std::array<std::vector<uint64_t>, 4> ids;
    const auto record = QObject::connect(&window.Timer1, &TickTimer::timeout, [&] {
        for (int k = 0; k < 4; ++k)
            if (const uint64_t id = window.panes()[k]->shownFrame().frameId;
                ids[k].empty() || ids[k].back() != id)
                ids[k].push_back(id);
    });
    runTicks(window, 5);  // the cameras streaming, the buffers made
    for (auto& seen : ids)
        seen.clear();
    const double server = displayServerCpuMs();
    const RunResult run = runTicks(window, int(seconds * 25));
    QObject::disconnect(record);
    Viewing v;
    double sent = 0, shown = 0;
    // The fakes' 16-bit frame numbers wrap within a run.
    for (const auto& seen : ids) {
        if (seen.size() < 2)
            continue;
        sent += 1;
        for (size_t i = 1; i < seen.size(); ++i)
            sent += double(yol::framesAfter(seen[i - 1], seen[i]));
        shown += double(seen.size());
    }
    const double frames = 4.0 * run.ticks;
    if (rig.messages() != 0 || run.ticks < 2)
        v.fault =
            QStringLiteral("%1 ERROR MESSAGES: %2").arg(rig.messages()).arg(rig.lastMessage());
    v.cpuMsPerFrame = run.cpuMs / std::max(1.0, frames);
    // Each set takes each camera's next frame: where the pages carry no frame numbers, the share
    // is the sets' rate over the cameras'.
    v.fromNumbers = sent > 0;
    v.shown = v.fromNumbers ? shown / sent : std::min(1.0, run.setsPerSecond / CameraFps);
    if (server >= 0)
        v.serverMsPerFrame = (displayServerCpuMs() - server) / std::max(1.0, frames);
    return v;
}

double childCpuMs(qint64 pid) {
    clockid_t clock{};
    timespec ts{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return -1;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QStringList pipeline(const GigEFakes& fakes, QSize size, QSize pane) {
    QStringList args{"-v"};
    for (int k = 0; k < 4; ++k)
        args
            << "aravissrc" << QStringLiteral("camera-name=%1").arg(fakes.address(k))
            << QStringLiteral("packet-size=%1").arg(PacketSize) << "!"
            << QStringLiteral("video/x-raw,format=GRAY8,width=%1,height=%2,framerate=25/1")
                   .arg(size.width())
                   .arg(size.height())
            << "!"
            << "videoconvert"
            << "!"
            << "videoscale"
            << "!"
            << QStringLiteral("video/x-raw,width=%1,height=%2").arg(pane.width()).arg(pane.height())
            << "!" << QStringLiteral("comp.sink_%1").arg(k);
    args << "compositor"
         << "name=comp";
    for (int k = 1; k < 4; ++k)
        args << QStringLiteral("sink_%1::xpos=%2").arg(k).arg(k % 2 * pane.width())
             << QStringLiteral("sink_%1::ypos=%2").arg(k).arg(k / 2 * pane.height());
    args << "!"
         << "videoconvert"
         << "!"
         << "fpsdisplaysink"
         << "video-sink=ximagesink"
         << "text-overlay=false";
    return args;
}

// The frames the pipeline's sink has shown so far, from fpsdisplaysink's last message, or -1.
int renderedSoFar(QProcess& gst, QByteArray& pending, int last) {
    pending += gst.readAllStandardOutput();
    static const QRegularExpression rendered(QStringLiteral("rendered: (\\d+)"));
    int found = last;
    for (auto it = rendered.globalMatch(QString::fromLatin1(pending)); it.hasNext();)
        found = it.next().captured(1).toInt();
    const qsizetype cut = pending.lastIndexOf('\n');
    if (cut >= 0)
        pending.remove(0, cut + 1);
    return found;
}

// Waits `ms` while keeping the pipeline's output read; the last count of frames it shows.
int watch(QProcess& gst, QByteArray& pending, int last, double ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && gst.state() == QProcess::Running) {
        gst.waitForReadyRead(50);
        last = renderedSoFar(gst, pending, last);
    }
    return last;
}

Viewing gstreamer(const GigEFakes& fakes, QSize size, QSize pane, double seconds) {
    Viewing v;
    QProcess gst;
    gst.setProcessChannelMode(QProcess::SeparateChannels);
    gst.setStandardErrorFile(QProcess::nullDevice());
    // Line-buffered, so that each of the sink's reports arrives when it is made.
    gst.start(QStringLiteral("stdbuf"),
              QStringList{"-oL", "gst-launch-1.0"} + pipeline(fakes, size, pane));
    if (!gst.waitForStarted(5000)) {
        v.fault = QStringLiteral("gst-launch-1.0 did not start");
        return v;
    }
    QByteArray pending;
    // The cameras streaming and the window up before the count starts.
    int rendered = watch(gst, pending, -1, 3000);
    const double cpu = childCpuMs(gst.processId()), server = displayServerCpuMs();
    const int start = rendered;
    rendered = watch(gst, pending, rendered, seconds * 1000);
    const double cpuAfter = childCpuMs(gst.processId()), serverAfter = displayServerCpuMs();
    // An interrupt lets it stop its cameras, which then take the next viewer at once.
    ::kill(pid_t(gst.processId()), SIGINT);
    if (!gst.waitForFinished(5000)) {
        gst.kill();
        gst.waitForFinished(5000);
    }
    // fpsdisplaysink reports about twice a second: the frames of the time between its reports.
    const int composed = rendered - start;
    if (start < 0 || composed <= 0 || cpu < 0 || cpuAfter < 0) {
        v.fault = QStringLiteral("PIPELINE SHOWED NOTHING");
        return v;
    }
    const double frames = 4.0 * composed;
    v.cpuMsPerFrame = (cpuAfter - cpu) / frames;
    v.shown = std::min(1.0, composed / (CameraFps * seconds));
    if (server >= 0)
        v.serverMsPerFrame = (serverAfter - server) / frames;
    return v;
}

QString viewText(const Viewing& v) {
    return QStringLiteral("%1 ms a frame, %2 % of frames shown")
        .arg(v.cpuMsPerFrame, 0, 'f', 3)
        .arg(100 * v.shown, 0, 'f', 1);
}

Row skipped(const QString& why) {
    return {QStringLiteral("GigE live view vs GStreamer"),
            QStringLiteral("skipped: ") + why,
            "-",
            "-",
            "-",
            "-"};
}

}  // namespace

std::vector<Row> gigeLiveView(bool quick) {
    if (quick)
        return {skipped(QStringLiteral("not in --quick (it needs X, the fakes and GStreamer)"))};
    if (!onXDisplay())
        return {skipped(QStringLiteral("no X display"))};
    // The viewers look the fakes up by address; Aravis may still broadcast, which must reach
    // nothing but loopback.
    if (!yol::loopbackOnly())
        return {skipped(QStringLiteral("not in a loopback-only network namespace"))};
    if (QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty())
        return {skipped(QStringLiteral("no gst-launch-1.0 (gstreamer1.0-tools)"))};
    QProcess inspect;
    inspect.start(QStringLiteral("gst-inspect-1.0"), {QStringLiteral("aravissrc")});
    if (!inspect.waitForFinished(20000) || inspect.exitCode() != 0)
        return {skipped(QStringLiteral("GStreamer has no aravissrc (libaravis-0.8-0)"))};
    GigEFakes fakes;
    if (const QString why = fakes.start(); !why.isEmpty())
        return {skipped(why)};
    const double seconds = 8;
    std::vector<Row> rows;
    for (const QSize size : {QSize(640, 480), QSize(2048, 1536)}) {
        QSize fullSize, oneSize;
        const Viewing full = ours(fakes, size, true, seconds, fullSize);
        const Viewing one = ours(fakes, size, false, seconds, oneSize);
        const Viewing gst = gstreamer(fakes, size, fullSize, seconds);
        for (const bool isFull : {false, true}) {
            const Viewing& o = isFull ? full : one;
            QString name = QStringLiteral("GigE live view, 4 x %1x%2, zoom %3, vs GStreamer")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(QLatin1String(isFull ? "Full" : "1"));
            if (!o.fault.isEmpty() || !gst.fault.isEmpty())
                name += QStringLiteral(" (%1)").arg(o.fault + gst.fault);
            const bool enough = o.shown >= gst.shown - 1e-9;
            rows.push_back(
                {name, viewText(o), viewText(gst),
                 QString::number(o.cpuMsPerFrame / gst.cpuMsPerFrame, 'f', 2),
                 QLatin1String(isFull ? "<= 0.8" : "<= 0.6") +
                     QStringLiteral(", shown >= GStreamer's") +
                     (enough ? QString() : QStringLiteral(" (FEWER SHOWN)")),
                 QStringLiteral("cameras %1 fps, %2 s each, %3-byte packets, receive included; X "
                                "server %4 vs %5 ms a frame; GStreamer scaled to %6x%7; ours' "
                                "share from %8")
                     .arg(CameraFps, 0, 'f', 0)
                     .arg(seconds, 0, 'f', 0)
                     .arg(PacketSize)
                     .arg(o.serverMsPerFrame, 0, 'f', 3)
                     .arg(gst.serverMsPerFrame, 0, 'f', 3)
                     .arg(fullSize.width())
                     .arg(fullSize.height())
                     .arg(o.fromNumbers ? QStringLiteral("the frames' numbers")
                                        : QStringLiteral("the sets' rate"))});
        }
    }
    return rows;
}

}  // namespace bench
