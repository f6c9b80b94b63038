// Keys of dialogs without default or cancel buttons.
#include "DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>

bool handleDialogKey(const QWidget& dialog, QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Buttons have no auto-default, so QDialog never picks one to press on Enter.
            if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget())) {
                button->click();
            }
            event->accept();
            return true;
        case Qt::Key_Escape:
            event->accept();
            return true;
        default:
            return false;
    }
}
