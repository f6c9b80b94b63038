// The main window on the rig; see RigWindow.h.
#include "RigWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThread>
#include <QWindow>

#include "BenchSupport.h"
#include "frmMain.h"

namespace bench {

RigWindow::RigWindow(const QByteArray& ini, const std::function<void(MainWindowServices&)>& more) {
    const QString path = m_dir.filePath(QStringLiteral("rig.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
    file.close();
    m_dialog = std::make_unique<AnsweringDialog>(path);
    MainWindowServices services;
    services.messages = &m_messages;
    services.settingsDialog = m_dialog.get();
    if (more)
        more(services);
    m_window = std::make_unique<frmMain>(services);
    m_window->load();
    waitUntilShown(*m_window);
}

RigWindow::~RigWindow() {
    m_window->close();
    m_window.reset();
}

QByteArray rampRig(int width, int height, int frameRate) {
    return QStringLiteral("[Rig]\nPattern=Ramp\nWidth=%1\nHeight=%2\nFrameRate=%3\n")
        .arg(width)
        .arg(height)
        .arg(frameRate)
        .toUtf8();
}

void waitUntilShown(QWidget& window) {
    // Offscreen no window manager frames or moves a window.
    const int steadyMs = onXDisplay() ? 300 : 0;
    constexpr int MostMs = 5000;
    QElapsedTimer total, steady;
    total.start();
    steady.start();
    QRect frame = window.frameGeometry();
    while (total.elapsed() < MostMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (window.frameGeometry() != frame) {
            frame = window.frameGeometry();
            steady.restart();
        }
        const bool exposed = window.windowHandle() && window.windowHandle()->isExposed();
        if (exposed && steady.elapsed() >= steadyMs)
            return;
        QThread::msleep(5);
    }
}

void paintPending(QWidget& window) {
    // Widgets marked with update() post one update request to their window; delivering it paints
    // them all together. repaint() on each would paint and flush each on its own, and paint again
    // what an earlier repaint had already painted.
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

void showFrameSet(frmMain& window) {
    window.GrabAll(0);
    window.ShowImages();
    paintPending(window);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint)
        ++count;
    return false;
}

}  // namespace bench
