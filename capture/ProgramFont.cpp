// The program's face; see ProgramFont.h.
#include "ProgramFont.h"

#include <QApplication>
#include <QFont>

void applyProgramFont() {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(8);
    QApplication::setFont(font);
}
