// A FUSE file system whose daemon never answers, as a share whose server is gone: every look at
// it waits until the daemon's end (the close of its device: release()). Mounted in a mount
// namespace of the test's own, which other processes do not see; empty `why()` once it is there.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

class UnansweredShare {
public:
    // Over the folder `over`, or over a new empty folder of its own.
    explicit UnansweredShare(const QString& over = {})
        : m_path(over.isEmpty() ? m_dir.path() : over) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_why = QStringLiteral("no mount namespace of its own here: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        const QByteArray options =
            "fd=" + QByteArray::number(m_fd) + ",rootmode=40000,user_id=0,group_id=0,allow_other";
        if (m_fd < 0 || ::mount("unanswered", QFile::encodeName(m_path).constData(), "fuse", 0,
                                options.constData()) != 0) {
            m_why = QStringLiteral("no FUSE here: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~UnansweredShare() {
        release();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    UnansweredShare(const UnansweredShare&) = delete;
    UnansweredShare& operator=(const UnansweredShare&) = delete;

    QString path() const { return m_path; }
    QString why() const { return m_why; }
    // Ends the connection: every waiting look fails at once.
    void release() {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_fd = -1;
    bool m_mounted = false;
    QString m_why;
};

// Runs `body` while the share waits, and releases the share once `body` returned or `bound` has
// passed, whichever comes first: a body that waits on the share fails its test instead of hanging
// it. Whether it returned within the bound.
template <class Body>
bool returnsWhileShareWaits(UnansweredShare& share, std::chrono::milliseconds bound, Body body) {
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    bool inTime = true;
    std::thread watchdog([&] {
        inTime = done.wait_for(bound) == std::future_status::ready;
        share.release();
    });
    body();
    returned.set_value();
    watchdog.join();
    return inTime;
}
