// Whether file systems answer, asked with a bound: a network share whose server is gone (a hard
// NFS mount, a FUSE file system whose daemon hangs) would hold a plain statvfs() for ever.
#pragma once

#include <QList>
#include <QStringList>

// For each mount point, whether it answered statvfs() within `waitMs` (all are asked at once) and
// holds any blocks. One that has not answered an earlier probe is not asked again meanwhile.
QList<bool> fileSystemsThatAnswer(const QStringList& points, int waitMs);
