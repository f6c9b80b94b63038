// The program's entry: the main window's load starts capture and closing it ends the program; a
// first argument that is an option runs the command line instead.
#include <QApplication>

#include "MessageBoxes.h"
#include "NoDisplayExit.h"
#include "ProgramFont.h"
#include "RecordCommandLine.h"
#include "StopSignals.h"
#include "ToolkitTexts.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    if (yol::isCommandLine(argc, argv))
        return yol::commandLineMain(argc, argv, QStringLiteral(YOL_VERSION));
    yol::ignoreBrokenPipes();
    yol::NoDisplayExit noDisplay;
    QApplication app(argc, argv);
    noDisplay.end();
    QApplication::setApplicationName(applicationTitle());
    // Desktops match the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(YOL_APP_ID));
    applyProgramFont();
    useJapaneseToolkitTexts(app);
    frmMain window;
    // Before the load, whose settings dialog waits for the user.
    const yol::StopSignalWatcher stops([&window](int signal) { window.endBySignal(signal); });
    window.load();
    return QApplication::exec();
}
