// Trigger, exposure, offset, binarization mode and level, passed to the boards while they are open.
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "NumberText.h"
#include "PaneCommands.h"
#include "frmMain.h"

// Hands the user's choices to the boards while blnVideoOpen is set. The slider handlers refresh
// their text box before that check, so the number follows the slider even with no board open.
void frmMain::cboTrigger_Click() {
    if (!blnVideoOpen)
        return;
    // The list counts from 0 and the modes from 1, so the first entry sends 1, the mode set-up
    // starts with.
    YolVideo1.SetTriggerMode(cboTrigger->currentIndex() + 1);
    // Board 1 stays in mode 2 whatever the list says.
    YolVideo2.SetTriggerMode(2);
}

void frmMain::sldExposure_Scroll() {
    txtExposure->setText(signPlaceText(sldExposure->value()));
    if (!blnVideoOpen)
        return;
    // fillSettingControls divides by the same 1000: slider 5 sends 5000, and 5000 reads back as 5.
    YolVideo1.SetExposure(sldExposure->value() * 1000);
    YolVideo2.SetExposure(sldExposure->value() * 1000);
}

void frmMain::sldOffset_Scroll() {
    txtOffset->setText(signPlaceText(sldOffset->value()));
    if (!blnVideoOpen)
        return;
    YolVideo1.SetOffset(sldOffset->value());
    YolVideo2.SetOffset(sldOffset->value());
}

void frmMain::cboImageType_Click() {
    if (!blnVideoOpen)
        return;
    YolVideo1.SetBinarizeMode(cboImageType->currentIndex());
    YolVideo2.SetBinarizeMode(cboImageType->currentIndex());
    YolVideo1.SetupImage(YolImage1);
    YolVideo2.SetupImage(YolImage2);
}

void frmMain::sldBinLevel_Scroll() {
    txtBinLevel->setText(signPlaceText(sldBinLevel->value()));
    if (!blnVideoOpen)
        return;
    YolVideo1.SetBinarizeLevel(sldBinLevel->value());
    yol::setBoardLevel(panes(), 0, sldBinLevel->value());
}
