// Real message boxes: a modal QMessageBox with a single OK button.
#include "MessageBoxes.h"

#include <QMessageBox>

QString applicationTitle() {
    return QStringLiteral("Project1");
}

void QtMessageBoxes::show(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon) {
    const auto boxIcon = icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, title.isEmpty() ? applicationTitle() : title, text, QMessageBox::Ok,
                    parent);
    box.exec();
}
