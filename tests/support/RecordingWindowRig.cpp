// The main window for the tests of saving sets and recording; see RecordingWindowRig.h.
#include "RecordingWindowRig.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "TestFiles.h"

// Builds a frmMain wired to the rig's fakes and manual clock, then drives it as a user would: load
// answers the settings dialog, grab clicks the button, and startRecordingIn answers the folder
// dialog. An answer must be in place before the window is told to act. The services hold pointers
// to the rig's members, so the destructor ends the window first.
RecordingWindowRig::RecordingWindowRig(
    std::function<std::unique_ptr<yol::PageFileWriter>()> makeWriter) {
    MainWindowServices services;
    services.messages = &boxes;
    services.settingsDialog = &settingsDialog;
    services.saveDialog = &saveDialog;
    services.clock = &clock;
    services.busyCursor = &busy;
    services.setDialogs = &setDialogs;
    services.makeRecordingWriter = std::move(makeWriter);
    services.setSaveSteps = &saveSteps;
    services.programFolder = dir.path();
    services.errorLog = [this](const QString& line) { errorLines.append(line); };
    services.settingsFolder = dir.path();
    // Keeps the status instead of ending the process, so the test can go on and compare it.
    services.exitProgram = [this](int status) { exitStatus = status; };
    window = std::make_unique<frmMain>(std::move(services));
}

RecordingWindowRig::~RecordingWindowRig() {
    window.reset();
}

QString RecordingWindowRig::rampSettings(int width, int height, const QByteArray& extra) {
    const QByteArray rig =
        "[Rig]\nPattern=Ramp\nMotion=1\nFrameRate=40\nWidth=" + QByteArray::number(width) +
        "\nHeight=" + QByteArray::number(height) + "\n" + extra;
    return writeTextFile(dir, QStringLiteral("ramp.ini"), rig);
}

void RecordingWindowRig::load(const QString& path) {
    settingsDialog.choice = path;
    window->load();
}

void RecordingWindowRig::grab(int times) {
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(window->cmdGrab, Qt::LeftButton);
}

QString RecordingWindowRig::startRecordingIn(const QString& name) {
    const QString folder = dir.filePath(name);
    // mkpath also succeeds when the folder is already there. The path returned below does not tell
    // whether the window began to record.
    if (!QDir().mkpath(folder))
        return {};
    setDialogs.folders = {folder};
    window->startRecording();
    return folder;
}
