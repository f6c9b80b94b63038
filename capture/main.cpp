// The program's entry: the main window's load starts capture; closing it ends the program.
#include <QApplication>

#include "MessageBoxes.h"
#include "ProgramFont.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    // Desktops match the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(YOL_APP_ID));
    applyProgramFont();
    frmMain window;
    window.load();
    return QApplication::exec();
}
