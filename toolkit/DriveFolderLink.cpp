// Keeps a folder list on the chosen drive.
#include "DriveFolderLink.h"

#include "DriveList.h"
#include "Drives.h"
#include "FolderList.h"
#include "Paths.h"

DriveFolderLink::DriveFolderLink(DriveList& driveList, FolderList& folderList, const Drives& drives,
                                 FailureReport report)
    : QObject(&driveList),
      m_driveList(driveList),
      m_folderList(folderList),
      m_drives(drives),
      m_report(std::move(report)) {
    connect(&m_driveList, &DriveList::driveChanged, this, &DriveFolderLink::onDriveChanged);
}

bool DriveFolderLink::showDrive(const QString& root) {
    if (m_driveList.drive() == root) {
        return onDriveChanged(root);
    }
    m_changeFailed = false;
    m_driveList.setDrive(root);
    return !m_changeFailed;
}

bool DriveFolderLink::onDriveChanged(const QString& root) {
    int error = m_drives.probe(root);
    if (error == 0) {
        error = m_folderList.setPath(root);
    }
    if (error == 0) {
        return true;
    }
    m_changeFailed = true;
    m_report(errnoText(error));
    // Going back is itself a drive change: the folder list ends at the root of the old drive, or of
    // "/" when it has shown no folder yet.
    m_driveList.setDrive(m_drives.rootOf(m_folderList.path()));
    return false;
}
