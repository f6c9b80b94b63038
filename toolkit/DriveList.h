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
    // Lists the drives as they are now, so that a file system mounted or unmounted since shows;
    // the selection stays when its drive is still there. Raises no change.
    void reload();

signals:
    // Raised for every change of value, whether the user or the program made it.
    void driveChanged(const QString& root);

private:
    const Drives& m_drives;
};
