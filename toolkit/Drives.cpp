// The real file systems, from the kernel's mount table.
#include "Drives.h"

#include "FileSystemProbe.h"
#include "MountTable.h"
#include "Paths.h"

#include <QFile>
#include <QStorageInfo>

QStringList SystemDrives::roots() const {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {QStringLiteral("/")};
    // The mount points from the table, and only then each file system asked, with a bound: Qt's
    // list of volumes asks each one without, and a share whose server is gone would hold the
    // dialog for ever.
    QStringList candidates;
    for (const MountEntry& mount : parseMountInfo(table.readAll()))
        if (!isSystemMount(mount) && mount.point != QLatin1String("/") &&
            !candidates.contains(mount.point))
            candidates.append(mount.point);
    const QList<bool> answering = fileSystemsThatAnswer(candidates, ProbeWaitMs);
    QStringList others;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (answering[i])
            others.append(candidates[i]);
    others.sort();
    return QStringList{QStringLiteral("/")} + others;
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
