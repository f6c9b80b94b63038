// A main window for tests: recording boards, message boxes, busy cursor and window system, fake
// dialogs and, unless asked otherwise, a manual clock, so that every wait and time-out takes no
// real time.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "CallLog.h"
#include "FakeSettingsDialog.h"
#include "ManualClock.h"
#include "RecordingBusyCursor.h"
#include "RecordingMessageBoxes.h"
#include "RecordingVideo.h"
#include "RecordingWindowSystem.h"
#include "ScriptedLogDialog.h"
#include "ScriptedSaveDialog.h"
#include "frmMain.h"

class MainWindowRig {
public:
    // Page size and frame time of rampSettings(): a capture on the internal trigger takes 25 ms.
    static constexpr int Width = 40;
    static constexpr int Height = 24;
    static constexpr double FrameMs = 25.0;

    // Manual: every wait and time-out takes no real time. Real: they take the time they say, as
    // real cameras, whose frames come in real time, need.
    enum class Time { Manual, Real };

    // Builds the window; it is neither shown nor loaded yet.
    explicit MainWindowRig(Time time = Time::Manual);
    ~MainWindowRig();

    // Writes a settings file into the rig's temporary folder and returns its path.
    QString writeSettings(const QString& name, const QByteArray& text);
    // A small Ramp rig moving by one pixel per capture; `extra` lines follow the [Rig] keys (and
    // may open [Board0] or [Board1] sections of their own).
    QString rampSettings(const QByteArray& extra = {}, const QString& name = "ramp.ini");
    // The window's load with `path` chosen in the settings dialog (empty: its close box).
    void load(const QString& path);

    frmMain& w() const { return *window; }
    RecordingVideo& board(int index) const { return *boards[index & 1]; }

    QTemporaryDir dir;
    ManualClock clock;
    yol::Clock& time;  // the window's: `clock`, or the real one
    RecordingMessageBoxes boxes;
    RecordingBusyCursor busy;
    RecordingWindowSystem windowSystem{time};
    FakeSettingsDialog settingsDialog;
    ScriptedSaveDialog saveDialog;
    ScriptedLogDialog logDialog;
    CallLog log;
    QStringList errorLines;                   // what the window wrote to its error log
    std::array<RecordingVideo*, 2> boards{};  // owned by the window
    std::unique_ptr<frmMain> window;
};
