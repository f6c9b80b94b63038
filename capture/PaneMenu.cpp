// The panes' right-click menu.
#include <QAction>
#include <QMenu>

#include "FailureStyles.h"
#include "frmMain.h"

// Builds the one right-click menu that the panes share. Each item is a QAction whose trigger calls
// a frmMain member function through yol::guarded. The actions stay in members, so other code can
// reach them: the monitor window, for one, reuses actSyncMonitor and with it F2.
void frmMain::createPaneMenu() {
    paneMenu = new QMenu(this);
    paneMenu->setObjectName(QStringLiteral("paneMenu"));
    const auto item = [this](const char* name, const QString& text, const char* handlerName,
                             void (frmMain::*handler)()) {
        QAction* action = paneMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        // The captures are copies, as item's parameters are gone when the action fires.
        // handlerName is only a pointer, so it must stay a string literal.
        connect(action, &QAction::triggered, this, [this, handlerName, handler] {
            yol::guarded(*m_messages, this, handlerName, [&] { (this->*handler)(); });
        });
        return action;
    };
    actSyncMonitor = item("actSyncMonitor", QStringLiteral("同期モニタ"), "toggleSyncMonitor",
                          &frmMain::toggleSyncMonitor);
    actSyncMonitor->setShortcut(Qt::Key_F2);
    actSyncMonitor->setShortcutContext(Qt::WindowShortcut);
    // A popup menu on no menu bar gives F2 no window to act in; the window itself must hold the
    // action.
    addAction(actSyncMonitor);
    actSaveSet = item("actSaveSet", QStringLiteral("この組を保存..."), "saveShownSet",
                      &frmMain::saveShownSet);
    actRecordStart = item("actRecordStart", QStringLiteral("記録開始..."), "startRecording",
                          &frmMain::startRecording);
    actRecordStop =
        item("actRecordStop", QStringLiteral("記録停止"), "stopRecording", &frmMain::stopRecording);
    actRecordStop->setEnabled(false);

    for (YolDisplayEx* pane : panes()) {
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint& at) { paneMenu->popup(pane->mapToGlobal(at)); });
    }
}
