// A main window on the simulated rig for tests; see MainWindowRig.h.
#include "MainWindowRig.h"

#include "TestFiles.h"

// Builds a frmMain around the rig's own fakes, recorders and temporary folder. The services hold
// pointers to the rig's members, so the window must be gone before they are. A test builds the
// rig, writes a settings file with rampSettings or writeSettings, then hands its path to load,
// which sets the dialog's answer before the window asks for it.
MainWindowRig::MainWindowRig(Time t)
    : time(t == Time::Real ? yol::steadyClock() : static_cast<yol::Clock&>(clock)) {
    MainWindowServices services;
    services.messages = &boxes;
    services.settingsDialog = &settingsDialog;
    services.saveDialog = &saveDialog;
    services.clock = &time;
    services.busyCursor = &busy;
    services.logDialog = &logDialog;
    services.windowSystem = &windowSystem;
    services.errorLog = [this](const QString& line) { errorLines.append(line); };
    services.programFolder = dir.path();
    services.settingsFolder = dir.path();
    services.makeBoard = [this](int board, std::shared_ptr<yol::BoardLink> link) {
        auto video = std::make_unique<RecordingVideo>(board, std::move(link), log);
        // The raw pointer is taken before ownership moves out to the caller, as video is empty
        // afterwards. The mask keeps the index at 0 or 1, and a board made again replaces the
        // earlier pointer.
        boards[board & 1] = video.get();
        return std::unique_ptr<YolVideo>(std::move(video));
    };
    window = std::make_unique<frmMain>(std::move(services));
    log.nameImage(&window->YolImage1, QStringLiteral("YolImage1"));
    log.nameImage(&window->YolImage2, QStringLiteral("YolImage2"));
}

MainWindowRig::~MainWindowRig() {
    window.reset();
}

QString MainWindowRig::writeSettings(const QString& name, const QByteArray& text) {
    return writeTextFile(dir, name, text);
}

QString MainWindowRig::rampSettings(const QByteArray& extra, const QString& name) {
    const QByteArray rig =
        "[Rig]\nPattern=Ramp\nMotion=1\nFrameRate=40\nWidth=" + QByteArray::number(Width) +
        "\nHeight=" + QByteArray::number(Height) + "\n";
    return writeSettings(name, rig + extra);
}

void MainWindowRig::load(const QString& path) {
    settingsDialog.choice = path;
    window->load();
}
