// Board set-up: the settings-file choice, opening both boards, four-channel capture and the first
// frame.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "BusyWaits.h"
#include "FailureStyles.h"
#include "FourChannelSetUp.h"
#include "NumberText.h"
#include "SettingsFileDialog.h"
#include "frmMain.h"

using yol::step;

namespace {
// Sets a slider from the program: the slider's handler runs only for the user's moves.
void setQuietly(QSlider* slider, int value) {
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

// Refills a list and selects its first entry, which runs the list's handler once, as a user's
// choice would.
void refill(QComboBox* list, const QStringList& entries) {
    {
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(0);
}
}  // namespace

void frmMain::InitVideo() {
    tellSetUpStarting();
    // Closed while a recording's queue was written out: the window goes, and no dialog opens.
    if (m_closing)
        return;
    step([&] { YolImage1.PageCount(2); });
    step([&] { YolImage2.PageCount(2); });
    if (blnVideoOpen) {
        step([&] { YolVideo1.Close(); });
        step([&] { YolVideo2.Close(); });
        blnVideoOpen = false;
        cmdGrab->setEnabled(false);
        cmdFreerun->setEnabled(false);
    }
    m_settingsDialog->showModal(this);
    // A window closed while the dialog was open opens no board again.
    if (m_closing)
        return;
    strConfFilePath = m_settingsDialog->strVideoConfFilePath();
    if (!strConfFilePath.isEmpty())
        setUpBoards();
    followSetUp();
    tellSetUpEnded(blnVideoOpen);

    for (YolDisplayEx* pane : panes())
        step([&] { pane->Init(); });
    step([&] { ShowImages(); });
}

void frmMain::setUpBoards() {
    step([&] { YolVideo1.VideoConfFile(strConfFilePath); });
    step([&] { YolVideo2.VideoConfFile(strConfFilePath); });

    // Real cameras can take a second or more to open (a device lookup, the camera's own files).
    BusyScope opening(yol::busyCursorOf(m_services));
    step([&] { YolVideo1.Open(); });
    if (const int32_t code = YolVideo1.GetLastError()) {
        opening.end();
        showBoardError(QStringLiteral("ビデオデバイスのオープンに失敗しました(ボード0)｡ (%1)")
                           .arg(plainDecimal(code)),
                       code, YolVideo1.LastErrorDetail());
        return;
    }
    step([&] { YolVideo2.Open(); });
    opening.end();
    if (const int32_t code = YolVideo2.GetLastError()) {
        showBoardError(QStringLiteral("ビデオデバイスのオープンに失敗しました(ボード1)｡ (%1)")
                           .arg(plainDecimal(code)),
                       code, YolVideo2.LastErrorDetail());
        return;
    }
    yol::waitShowingBusy(*m_clock, yol::busyCursorOf(m_services), 200);
    // Closed during a wait: set-up ends, and the boards go with the window.
    if (m_closing)
        return;

    // Both boards are asked, also when board 0 has already refused.
    const auto refused = yol::setUpFourChannels(YolVideo1, YolVideo2);
    if (refused[0].code != 0 || refused[1].code != 0) {
        const yol::SetUpRefusal& first = refused[0].code != 0 ? refused[0] : refused[1];
        logErrorLine(first.code, first.detail);
        m_messages->show(this, QStringLiteral("4ch同時取り込み設定に失敗しました。"), QString(),
                         MessageIcon::None);
        return;
    }

    step([&] { YolVideo1.SetupImage(YolImage1); });
    step([&] { YolVideo2.SetupImage(YolImage2); });
    yol::waitShowingBusy(*m_clock, yol::busyCursorOf(m_services), 500);
    if (m_closing)
        return;

    const int32_t code = GrabAll(5000);
    // Closed during the capture or while the time-out box was open.
    if (m_closing)
        return;
    if (code != 0) {
        showBoardError(QStringLiteral("ビデオの取込に失敗しました｡ (%1)").arg(plainDecimal(code)),
                       code, m_captureFailureDetail);
        return;
    }

    blnVideoOpen = true;
    cmdGrab->setEnabled(true);
    cmdFreerun->setEnabled(true);
    fillSettingControls();
}

void frmMain::fillSettingControls() {
    refill(cboTrigger, {QStringLiteral("内部トリガ(SW)"), QStringLiteral("外部トリガ(Ext)")});
    step([&] {
        const int32_t e = YolVideo1.GetExposure();
        setQuietly(sldExposure, roundHalfEven(e / 1000.0));
        txtExposure->setText(signPlaceText(e / 1000.0));
        txtExposure->setEnabled(true);
        sldExposure->setEnabled(true);
    });
    step([&] {
        const int32_t o = YolVideo1.GetOffset();
        setQuietly(sldOffset, o);
        txtOffset->setText(signPlaceText(o));
    });
    refill(cboImageType, {QStringLiteral("無し"), QStringLiteral("1画素1bitで2値化")});
    step([&] {
        const int32_t b = YolVideo1.GetBinarizeLevel();
        setQuietly(sldBinLevel, b);
        txtBinLevel->setText(plainDecimal(b));
    });
}
