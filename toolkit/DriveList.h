// Drop-down list of the drives (file system roots), without typing.
#pragma once

#include <QComboBox>

class Drives;

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(const Drives& drives, QWidget* parent = nullptr);

    QString drive() const;
    // A root that is not listed (mounted later, say) is added first.
    void setDrive(const QString& root);

signals:
    // Raised for every change of value, whether the user or the program made it.
    void driveChanged(const QString& root);
};
