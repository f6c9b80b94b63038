// Grab, free-run and re-selection commands.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "FailureStyles.h"
#include "NumberText.h"
#include "frmMain.h"

using yol::step;

void frmMain::cmdGrab_Click() {
    step([&] { YolPerformanceCounter1.Start(); });
    const int32_t code = GrabAll(0);
    // A close during the capture: the window goes, with no word of the capture it ended.
    if (m_closing)
        return;
    const double t = YolPerformanceCounter1.GetTime();
    if (code != 0)
        showBoardError(QStringLiteral("取込エラー発生 (%1)").arg(plainDecimal(code)), code,
                       m_captureFailureDetail);
    else
        step([&] { ShowImages(); });
    txtGrabTime->setText(grabTimeText(t));
}

void frmMain::cmdFreerun_Click() {
    if (intFreerunState != 1) {
        Timer1.setInterval(10);
        Timer1.start();
        cmdGrab->setEnabled(false);
        cboTrigger->setEnabled(false);
        cboImageType->setEnabled(false);
        cmdFreerun->setText(QStringLiteral("Stop"));
    } else {
        stopFreerunControls();
    }
    intFreerunState = short((intFreerunState + 1) & 1);
}

void frmMain::stopFreerunControls() {
    Timer1.stop();
    cmdGrab->setEnabled(true);
    cboTrigger->setEnabled(true);
    cboImageType->setEnabled(true);
    cmdFreerun->setText(QStringLiteral("Freerun"));
}

void frmMain::Timer1_Timer() {
    // A tick never runs inside another (its error box runs the event loop), nor after the timer was
    // stopped with a tick still queued, nor once closing has begun.
    if (m_inTick || m_closing || !Timer1.isActive())
        return;
    m_inTick = true;
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inTick};

    if (!blnVideoOpen)
        return;
    step([&] { YolPerformanceCounter1.Start(); });
    const int32_t code = GrabAll(0);
    if (m_closing)
        return;
    const double t = YolPerformanceCounter1.GetTime();
    txtGrabTime->setText(grabTimeText(t));
    if (code != 0) {
        showBoardError(QStringLiteral("取込エラー発生 (%1)").arg(plainDecimal(code)), code,
                       m_captureFailureDetail);
        Timer1.stop();
    }
    step([&] { ShowImages(); });
}

void frmMain::cmdResetVideoConfFile_Click() {
    // Must come before InitVideo: stopFreerunControls enables cmdGrab, which InitVideo then
    // disables until the boards are open again.
    if (intFreerunState == 1) {
        stopFreerunControls();
        intFreerunState = 0;
    }
    InitVideo();
}
