// The mount table as the kernel gives it (/proc/self/mountinfo), read without touching any of the
// file systems it names: a network share that no longer answers must not hold up a dialog.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MountEntry {
    QString point;    // where it is mounted, its escapes undone
    QByteArray type;  // "ext4", "nfs4", "fuse.sshfs", ...
};

// The entries of a mountinfo text, in its order; malformed lines are left out.
QList<MountEntry> parseMountInfo(const QByteArray& text);

// Kernel and runtime file systems that no user saves into (under /proc, /sys, /dev, /var/run and
// /var/lock), and automount points, which a look would mount.
bool isSystemMount(const MountEntry& mount);
