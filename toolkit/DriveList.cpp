// Drop-down list of the drives.
#include "DriveList.h"

#include "Drives.h"

#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

// Fills a combo box from Drives and passes each index change on as driveChanged with the new root,
// connecting only after the first fill.
DriveList::DriveList(const Drives& drives, QWidget* parent) : QComboBox(parent), m_drives(drives) {
    setEditable(false);
    reload();
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit driveChanged(itemText(index)); });
}

QString DriveList::drive() const {
    return currentText();
}

void DriveList::reload() {
    const QSignalBlocker blocker(this);
    // Read before clear(), which would lose it.
    const QString selected = drive();
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : m_drives.roots()) {
        addItem(icon, root);
    }
    setCurrentIndex(std::max(0, findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

void DriveList::setDrive(const QString& root) {
    int index = findText(root, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root);
        index = count() - 1;
    }
    // Selecting the index that is already current raises no signal, so callers cannot count on
    // driveChanged here.
    setCurrentIndex(index);
}
