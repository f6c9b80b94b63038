// A small file system in memory, mounted for one test in a mount namespace of the test's own, so
// that a disk that fills can be tried without filling a real one.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>

// Enters the mount namespace (and, for a user without the right to mount, a user namespace, which
// only a process of one thread may enter: call it first in main(), before Qt starts threads).
// Empty when entered, else why not; later calls give the first call's answer.
QString enterOwnMountNamespace();

class SmallTmpfs {
public:
    // Mounts `bytes` of tmpfs on a fresh folder; isMounted() says whether it worked, whyNot() why
    // not (for a skip message).
    explicit SmallTmpfs(int64_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
