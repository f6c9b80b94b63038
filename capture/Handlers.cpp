// Wires each control's event to its handler; handlers without a failure style of their own are
// guarded, so that a failing component call stops the handler and is reported, never more.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include "FailureStyles.h"
#include "frmMain.h"

void frmMain::connectHandlers() {
    // Makes the slot for one handler: it takes no arguments, so whatever the signal carries is
    // dropped, and it runs the handler inside yol::guarded, which shows `name` if a failure
    // escapes. Only the pointer to the name is kept, so it must outlive the connection, as the
    // string literals below do.
    const auto on = [this](const char* name, void (frmMain::*handler)()) {
        return [this, name, handler] {
            yol::guarded(*m_messages, this, name, [&] { (this->*handler)(); });
        };
    };
    connect(cmdGrab, &QPushButton::clicked, this, on("cmdGrab_Click", &frmMain::cmdGrab_Click));
    connect(cmdFreerun, &QPushButton::clicked, this,
            on("cmdFreerun_Click", &frmMain::cmdFreerun_Click));
    connect(&Timer1, &TickTimer::timeout, this, on("Timer1_Timer", &frmMain::Timer1_Timer));
    connect(cmdResetVideoConfFile, &QPushButton::clicked, this,
            on("cmdResetVideoConfFile_Click", &frmMain::cmdResetVideoConfFile_Click));
    // The index is -1 when the box has no selection, for instance after it is cleared; the handler
    // is then not run.
    connect(cboTrigger, &QComboBox::currentIndexChanged, this,
            [h = on("cboTrigger_Click", &frmMain::cboTrigger_Click)](int index) {
                if (index >= 0)
                    h();
            });
    connect(cboImageType, &QComboBox::currentIndexChanged, this,
            [h = on("cboImageType_Click", &frmMain::cboImageType_Click)](int index) {
                if (index >= 0)
                    h();
            });
    // valueChanged also comes from the keyboard and from setValue() in code, not just from
    // dragging, so code that moves a slider runs its handler too unless the signals are blocked.
    connect(sldExposure, &QSlider::valueChanged, this,
            on("sldExposure_Scroll", &frmMain::sldExposure_Scroll));
    connect(sldOffset, &QSlider::valueChanged, this,
            on("sldOffset_Scroll", &frmMain::sldOffset_Scroll));
    connect(sldBinLevel, &QSlider::valueChanged, this,
            on("sldBinLevel_Scroll", &frmMain::sldBinLevel_Scroll));
    connect(cmdDisp1, &QPushButton::clicked, this, on("cmdDisp1_Click", &frmMain::cmdDisp1_Click));
    connect(cmdDispFull, &QPushButton::clicked, this,
            on("cmdDispFull_Click", &frmMain::cmdDispFull_Click));
    connect(cmdDispMinus, &QPushButton::clicked, this,
            on("cmdDispMinus_Click", &frmMain::cmdDispMinus_Click));
    connect(cmdDispPlus, &QPushButton::clicked, this,
            on("cmdDispPlus_Click", &frmMain::cmdDispPlus_Click));
    // clicked, unlike toggled, is not sent by setChecked(), so code can set the box without
    // running the handler.
    connect(chkAScope, &QCheckBox::clicked, this, on("chkAScope_Click", &frmMain::chkAScope_Click));
    connect(cmdSaveImage, &QPushButton::clicked, this,
            on("cmdSaveImage_Click", &frmMain::cmdSaveImage_Click));
}
