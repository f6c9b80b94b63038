// Moves a folder list to the root of the drive chosen in a drive list, undoing a failed choice.
#pragma once

#include <QObject>

#include <functional>

class DriveList;
class Drives;
class FolderList;

class DriveFolderLink : public QObject {
    Q_OBJECT
public:
    // report gets the errno text of a drive whose root cannot be listed.
    using FailureReport = std::function<void(const QString& text)>;

    DriveFolderLink(DriveList& driveList, FolderList& folderList, const Drives& drives,
                    FailureReport report);

    // Selects root and runs the drive change for it, also when it is selected already; false when
    // the change failed and was undone.
    bool showDrive(const QString& root);

private:
    bool onDriveChanged(const QString& root);

    DriveList& m_driveList;
    FolderList& m_folderList;
    const Drives& m_drives;
    FailureReport m_report;
    bool m_changeFailed = false;  // since the last showDrive
};
