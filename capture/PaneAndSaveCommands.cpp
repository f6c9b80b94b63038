// The window's zoom, A-scope, pointer, resize and save handlers, over the display and file
// routines.
#include <QCheckBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>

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

void frmMain::createInspection() {
    m_view = std::make_unique<yol::SharedView>(panes());
    m_inspector = std::make_unique<yol::PaneInspector>(
        panes(), *m_view, yol::PaneInspector::Controls{cmdDispMinus, cmdDispPlus, chkAScope});
}

// After every set-up, successful or not: the view for the pages it left, and the level of each
// board that is open.
void frmMain::followSetUp() {
    m_view->followSetUp({YolImage1.ImageWidth(), YolImage1.ImageHeight()},
                        {YolImage2.ImageWidth(), YolImage2.ImageHeight()});
    int level1 = -1;
    if (blnVideoOpen)
        yol::step([&] { level1 = YolVideo2.GetBinarizeLevel(); });
    yol::setBoardLevel(panes(), 0, blnVideoOpen ? sldBinLevel->value() : -1);
    yol::setBoardLevel(panes(), 1, level1);
}

void frmMain::Form_Resize() {
    m_laidOutFor = frameGeometry().size();
    yol::layoutPanes(panes(), outerSizeInTwips(this), twipsPerPixel(this));
    m_view->limitAgain();
}

void frmMain::cmdDisp1_Click() {
    yol::zoomOne(panes(), {cmdDispMinus, cmdDispPlus});
    m_view->limitAgain();
}

void frmMain::cmdDispFull_Click() {
    yol::zoomFull(panes(), {cmdDispMinus, cmdDispPlus}, YolImage1, twipsPerPixel(this));
    m_view->limitAgain();
}

void frmMain::cmdDispMinus_Click() {
    yol::zoomMinus(panes(), {cmdDispMinus, cmdDispPlus});
    m_view->limitAgain();
}

void frmMain::cmdDispPlus_Click() {
    yol::zoomPlus(panes(), {cmdDispMinus, cmdDispPlus});
    m_view->limitAgain();
}

void frmMain::chkAScope_Click() {
    yol::setAScope(panes(), chkAScope->isChecked());
}

void frmMain::cmdSaveImage_Click() {
    yol::saveChannels(
        *m_saveDialog, YolFileAccess1, YolImage1, YolImage2, *m_messages, this,
        [this] { return m_closing; },
        [this](int32_t code, const QString& detail) { logErrorLine(code, detail); });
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
