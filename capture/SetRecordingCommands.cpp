// Saving the set the panes show in one step, and recording every captured set.
#include "frmMain.h"

void frmMain::saveShownSet() {}

void frmMain::startRecording() {}

void frmMain::stopRecording() {}
