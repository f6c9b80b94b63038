// The program's entry: the main window's load starts capture; closing it ends the program.
#include <QApplication>
#include <QFont>

#include "MessageBoxes.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    // The layout in twips leaves 11 pixels at 96 DPI for a full-width character.
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    frmMain window;
    window.load();
    return QApplication::exec();
}
