// Drop-down list of the drives.
#include "DriveList.h"

#include "Drives.h"

#include <QStyle>

DriveList::DriveList(const Drives& drives, QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : drives.roots()) {
        addItem(icon, root);
    }
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit driveChanged(itemText(index)); });
}

QString DriveList::drive() const {
    return currentText();
}

void DriveList::setDrive(const QString& root) {
    int index = findText(root, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
