// The program's entry: the main window's load starts capture; closing it ends the program.
#include <QApplication>
#include <QFont>

#include "MessageBoxes.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    // The layout in twips was measured for a face whose full-width characters fit in 11 pixels at
    // 96 DPI.
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(8);
    QApplication::setFont(font);
    frmMain window;
    window.load();
    return QApplication::exec();
}
