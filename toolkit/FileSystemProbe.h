// Looks at file systems with a bound: a network share whose server is gone (a hard NFS mount, a
// FUSE file system whose daemon hangs) would hold a plain stat() or statvfs() for ever.
#pragma once

#include <QList>
#include <QStringList>
#include <optional>

// For each mount point, whether it answered statvfs() within `waitMs` (all are asked at once),
// holds any blocks and is a folder.
QList<bool> fileSystemsThatAnswer(const QStringList& points, int waitMs);

// Whether `path` is a folder, or nothing when it did not answer within `waitMs`.
std::optional<bool> isFolderWithin(const QString& path, int waitMs);

// A path whose earlier look has not come back is not looked at again meanwhile: it counts as not
// answering at once, so that a share that hangs keeps one thread, not one per dialog's opening.
