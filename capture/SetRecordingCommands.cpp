// Saving the set the panes show in one step, and recording every captured set.
#include "frmMain.h"

void frmMain::saveShownSet() {}

void frmMain::startRecording() {}

void frmMain::stopRecording() {}

bool frmMain::isRecording() const {
    return false;
}

int64_t frmMain::recordedSets() const {
    return 0;
}

int64_t frmMain::droppedSets() const {
    return 0;
}
