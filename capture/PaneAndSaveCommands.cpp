// The window's zoom, A-scope, resize and save handlers, over the display and file routines.
#include <QCheckBox>
#include <QResizeEvent>

#include "FailureStyles.h"
#include "ImageSaving.h"
#include "PaneCommands.h"
#include "frmMain.h"

namespace {
QSizeF outerSizeInTwips(const QWidget* window) {
    const TwipsPerPixel f = twipsPerPixel(window);
    const QRect outer = window->frameGeometry();
    return {outer.width() * f.x, outer.height() * f.y};
}
}  // namespace

void frmMain::Form_Resize() {
    m_laidOutFor = frameGeometry().size();
    yol::layoutPanes(panes(), outerSizeInTwips(this), twipsPerPixel(this));
}

void frmMain::cmdDisp1_Click() {
    yol::zoomOne(panes(), {cmdDispMinus, cmdDispPlus});
}

void frmMain::cmdDispFull_Click() {
    yol::zoomFull(panes(), {cmdDispMinus, cmdDispPlus}, YolImage1, twipsPerPixel(this));
}

void frmMain::cmdDispMinus_Click() {
    yol::zoomMinus(panes(), {cmdDispMinus, cmdDispPlus});
}

void frmMain::cmdDispPlus_Click() {
    yol::zoomPlus(panes(), {cmdDispMinus, cmdDispPlus});
}

void frmMain::chkAScope_Click() {
    yol::setAScope(panes(), chkAScope->isChecked());
}

void frmMain::cmdSaveImage_Click() {
    yol::saveChannels(*m_saveDialog, YolFileAccess1, YolImage1, YolImage2, *m_messages, this,
                      [this] { return m_closing; });
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    yol::guarded(*m_messages, this, "Form_Resize", [&] { Form_Resize(); });
}

// A window manager may add the frame after the first show without a resize: the outer size then
// changes with a move only.
void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_shownOnce || frameGeometry().size() == m_laidOutFor)
        return;
    yol::guarded(*m_messages, this, "Form_Resize", [&] { Form_Resize(); });
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    yol::guarded(*m_messages, this, "Form_Resize", [&] { Form_Resize(); });
}
