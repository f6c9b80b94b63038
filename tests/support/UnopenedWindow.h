// The main window as started by a user who closes the settings dialog: no board is opened, and
// message boxes are recorded instead of shown.
#pragma once

#include "FakeSettingsDialog.h"
#include "MainWindowServices.h"
#include "RecordingMessageBoxes.h"
#include "frmMain.h"

struct UnopenedWindow {
    RecordingMessageBoxes boxes;
    FakeSettingsDialog dialog;
    frmMain w{services(boxes, dialog)};

    UnopenedWindow() { w.load(); }

private:
    static MainWindowServices services(MessageBoxes& boxes, SettingsFileDialog& dialog) {
        MainWindowServices s;
        s.messages = &boxes;
        s.settingsDialog = &dialog;
        return s;
    }
};
