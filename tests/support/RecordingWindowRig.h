// The main window on the simulated rig for the tests of saving sets and recording: the test
// answers the set dialogs and may stand its own writer in for the disk's.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "FakeSettingsDialog.h"
#include "ManualClock.h"
#include "RecordingBusyCursor.h"
#include "RecordingMessageBoxes.h"
#include "ScriptedSaveDialog.h"
#include "ScriptedSetDialogs.h"
#include "SetSaving.h"
#include "frmMain.h"

class RecordingWindowRig {
public:
    // Builds the window; `makeWriter` empty for the real disk's writer.
    explicit RecordingWindowRig(
        std::function<std::unique_ptr<yol::PageFileWriter>()> makeWriter = {});
    ~RecordingWindowRig();

    // A Ramp rig of `width` x `height` moving one pixel a capture, 25 ms a frame.
    QString rampSettings(int width = 40, int height = 24, const QByteArray& extra = {});
    // The window's load with `path` chosen in the settings dialog.
    void load(const QString& path);
    // Grab pressed `times` times.
    void grab(int times = 1);
    // Recording started into the folder `name` of `dir`, made first and chosen in the folder
    // dialog; its path, or empty when it could not be made.
    QString startRecordingIn(const QString& name);

    frmMain& w() const { return *window; }

    QTemporaryDir dir;
    ManualClock clock;
    RecordingMessageBoxes boxes;
    RecordingBusyCursor busy;
    FakeSettingsDialog settingsDialog;
    ScriptedSaveDialog saveDialog;
    ScriptedSetDialogs setDialogs;
    // How a set is saved; a test may change a step before it saves one.
    yol::SetSaveSteps saveSteps = yol::fileSystemSteps();
    // The status the window ended the program with at a stop signal, or -1.
    int exitStatus = -1;
    QStringList errorLines;  // what the window wrote to its error log
    std::unique_ptr<frmMain> window;
};
