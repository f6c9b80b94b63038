// A small file system in memory for one test; see SmallTmpfs.h.
#include "SmallTmpfs.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

// Reads errno, so it has to run straight after the failed call, before another call can overwrite
// the value.
QString errorText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeProc(const char* path, const QByteArray& text) {
    QFile file{QString::fromLatin1(path)};
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A mount namespace of this process's own, so that nothing mounted here is seen elsewhere or
// outlives the test.
QString enterNamespaces() {
    if (::unshare(CLONE_NEWNS) == 0)
        return {};
    const QString asAdmin = errorText("unshare(CLONE_NEWNS)");
    // Both ids are read before entering the user namespace: until its maps are written, the kernel
    // reports the overflow id there instead of the real one.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return asAdmin + QStringLiteral("; ") + errorText("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so
    // this must come first.
    writeProc("/proc/self/setgroups", "deny");
    // Maps root inside to the caller's single id outside: uid 1000 gives "0 1000 1".
    if (!writeProc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return QStringLiteral("the user namespace's id maps cannot be written");
    return {};
}

}  // namespace

QString enterOwnMountNamespace() {
    // The static runs the lambda once per process, so every SmallTmpfs shares one namespace, and a
    // failure is remembered too.
    static const QString answer = [] {
        const QString failure = enterNamespaces();
        // A new namespace keeps the propagation of the mounts it copies; unless they are made
        // private, a later mount could spread outside.
        if (failure.isEmpty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errorText("making / private");
        return failure;
    }();
    return answer;
}

SmallTmpfs::SmallTmpfs(int64_t bytes) {
    if (!m_dir.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    if (const QString failure = enterOwnMountNamespace(); !failure.isEmpty()) {
        m_whyNot = failure;
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(qlonglong(bytes)) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        m_whyNot = errorText("mount -t tmpfs");
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    // Runs before m_dir is destroyed, so the folder is unmounted by the time it is removed;
    // MNT_DETACH works even while files are open there.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}
