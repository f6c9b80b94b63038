// The real file systems, as QStorageInfo reports them.
#include "Drives.h"

#include "Paths.h"

#include <QStorageInfo>

QStringList SystemDrives::roots() const {
    QStringList result{QStringLiteral("/")};
    QStringList others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !result.contains(volume.rootPath()) &&
            !others.contains(volume.rootPath())) {
            others.append(volume.rootPath());
        }
    }
    others.sort();
    return result + others;
}

int SystemDrives::probe(const QString& root) const {
    return folderListError(root);
}

QString SystemDrives::rootOf(const QString& path) const {
    // A folder that does not exist (yet) belongs to the file system of its nearest existing parent.
    const QStorageInfo volume(nearestExistingFolder(path));
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

const Drives& systemDrives() {
    static const SystemDrives drives;
    return drives;
}
