// The sync monitor: fed with every set-up and capture from the window's start, its window opened
// and closed from the panes' menu and with F2.
#include "SyncMonitor.h"
#include "SyncMonitorWindow.h"
#include "frmMain.h"

void frmMain::createSyncMonitor() {
    m_syncMonitor =
        std::make_unique<yol::SyncMonitor>([this] { return YolVideo1.skewToleranceUs(); });
    addFrameSetObserver(m_syncMonitor.get());
}

void frmMain::toggleSyncMonitor() {
    // A minimised monitor is brought back, not closed: a close would also end its log, unseen.
    if (m_monitorWindow && m_monitorWindow->isVisible() && !m_monitorWindow->isMinimized()) {
        m_monitorWindow->close();
        return;
    }
    if (!m_monitorWindow) {
        yol::SyncMonitorContext context;
        context.settingsFile = [this] { return strConfFilePath; };
        context.zoom = [this] { return YolDisplayEx1->Zoom(); };
        context.recording = [this]() -> std::optional<std::pair<int64_t, int64_t>> {
            if (!isRecording())
                return std::nullopt;
            return std::pair(recordedSets(), droppedSets());
        };
        context.messages = m_messages;
        context.errorLine = [this](int32_t code, const QString& detail) {
            logErrorLine(code, detail);
        };
        context.logDialog = m_services.logDialog;
        m_monitorWindow = new yol::SyncMonitorWindow(*m_syncMonitor, std::move(context), this);
        // F2 closes it again from its own window too.
        m_monitorWindow->addAction(actSyncMonitor);
    }
    m_monitorWindow->setWindowState(m_monitorWindow->windowState() & ~Qt::WindowMinimized);
    m_monitorWindow->show();
    m_monitorWindow->raise();
}

void frmMain::closeSyncMonitor() {
    // The window goes before the monitor it shows; its log ends with it.
    if (m_monitorWindow)
        m_monitorWindow->endLogQuietly();
    delete m_monitorWindow;
    m_monitorWindow = nullptr;
    if (m_syncMonitor) {
        removeFrameSetObserver(m_syncMonitor.get());
        m_syncMonitor->stopLog();
    }
}
