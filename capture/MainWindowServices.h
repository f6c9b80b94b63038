// What the main window takes from outside, so that tests can stand in for people, files and time.
// Every member left empty gets the real one.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "BoardLink.h"
#include "Clock.h"
#include "PageFileWriter.h"
#include "SetSaving.h"

class BusyCursor;
class Drives;
class MessageBoxes;
class SaveFileDialog;
class SettingsFileDialog;
class SetRecordingDialogs;
class YolVideo;
namespace yol {
class LogFileDialog;
}

namespace yol {
class WindowSystem;
}

struct MainWindowServices {
    MessageBoxes* messages = nullptr;
    SettingsFileDialog* settingsDialog = nullptr;
    SaveFileDialog* saveDialog = nullptr;
    const Drives* drives = nullptr;
    yol::Clock* clock = nullptr;
    BusyCursor* busyCursor = nullptr;
    yol::LogFileDialog* logDialog = nullptr;
    // What the window's waits answer meanwhile.
    yol::WindowSystem* windowSystem = nullptr;
    // Where the lines that say what a board's failure was go, one line per call (stderr).
    std::function<void(const QString& line)> errorLog;
    // Makes board 0 and board 1; both share the one link given.
    std::function<std::unique_ptr<YolVideo>(int board, std::shared_ptr<yol::BoardLink>)> makeBoard;
    // Saving whole sets and recording: their dialogs, and the recording's file writer.
    SetRecordingDialogs* setDialogs = nullptr;
    std::function<std::unique_ptr<yol::PageFileWriter>()> makeRecordingWriter;
    // The file-system steps of saving one set; it outlives the window.
    const yol::SetSaveSteps* setSaveSteps = nullptr;
    // The folder the settings-file dialog opens first when it exists.
    QString settingsFolder;
    // The folder every save dialog starts in.
    QString programFolder;
    // How the program ends at a stop signal, with this status (at once, wherever it is).
    std::function<void(int status)> exitProgram;
};
