// The timing log's writer; see TimingLog.h.
#include "TimingLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace yol {

namespace {

// The descriptor of a file that openFile() left non-blocking (a pipe, a terminal), or -1.
int nonBlockingHandle(QIODevice* device) {
    auto* file = qobject_cast<QFileDevice*>(device);
    const int fd = file ? file->handle() : -1;
    return fd >= 0 && (::fcntl(fd, F_GETFL) & O_NONBLOCK) ? fd : -1;
}

}  // namespace

TimingLog::TimingLog(std::unique_ptr<QIODevice> device, std::function<void()> failed)
    : m_device(std::move(device)),
      m_pipeFd(nonBlockingHandle(m_device.get())),
      m_failedCallback(std::move(failed)) {
    m_pending = m_csv.header();
    m_thread = std::thread([this] {
        run();
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_wake.notify_all();
    });
}

TimingLog::~TimingLog() {
    finish();
}

void TimingLog::finish() {
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
        // Only a pipe's write can wait this long: it polls, and gives up when told.
        if (!m_wake.wait_for(lock, std::chrono::milliseconds(ReaderWaitMs),
                             [this] { return m_finished; }))
            m_abandon = true;
    }
    m_thread.join();
    m_device->close();
}

std::unique_ptr<QIODevice> TimingLog::openFile(const QString& path, QString* reason) {
    const auto refused = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return nullptr;
    };
    // Not waiting at the opening for a pipe's reader, which may never come; the writes wait on
    // the log's own thread.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return refused(errno == ENXIO ? QStringLiteral("a named pipe that no one reads")
                                      : qt_error_string(errno));
    // A recording's timing file or another monitor's log, chosen by mistake, is not cut off under
    // its writer; a file system without locks logs unguarded. Devices and pipes are not cut.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return refused(QStringLiteral("a recording or another log is writing into it"));
    }
    // A pipe or a terminal stays non-blocking: its writes poll, so that the log's end need not
    // wait for a reader that takes nothing.
    if (::fstat(fd, &st) != 0 ||
        (S_ISREG(st.st_mode) && (::ftruncate(fd, 0) != 0 ||
                                 ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0))) {
        const QString why = qt_error_string(errno);
        ::close(fd);
        return refused(why);
    }
    auto file = std::make_unique<QFile>();
    // Unbuffered: what write() accepted is in the file, so that a failure is seen where it
    // happens and the lines before it are whole on disk.
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file->errorString());
    }
    return file;
}

void TimingLog::addSet(const std::array<FrameInfo, Channels>& frames) {
    const QByteArray lines = m_csv.rows(++m_sets, frames);
    bool overflow = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        if (m_pending.size() + lines.size() > MaxPendingBytes) {
            overflow = m_failed = true;
            m_failureReason = QStringLiteral("the file took the lines slower than they came");
        } else {
            m_pending += lines;
        }
    }
    if (overflow && m_failedCallback)
        m_failedCallback();
}

bool TimingLog::failed() const {
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

QString TimingLog::failureReason() const {
    const std::lock_guard lock(m_mutex);
    return m_failureReason;
}

// Whole lines of at most PIPE_BUF bytes at a time: a pipe takes such a write whole or not at all,
// so that its reader never gets a line cut off where the log gave up.
bool TimingLog::writeToPipe(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        qsizetype piece = std::min<qsizetype>(bytes.size() - done, PIPE_BUF);
        if (done + piece < bytes.size()) {
            const qsizetype lineEnd = bytes.lastIndexOf('\n', done + piece - 1);
            if (lineEnd >= done)
                piece = lineEnd + 1 - done;
        }
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(piece));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            m_pipeError = qt_error_string(errno);
            return false;
        }
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, 100);
        if (m_abandon.load()) {
            m_pipeError =
                QStringLiteral("the reader took no lines for %1 s").arg(ReaderWaitMs / 1000);
            return false;
        }
    }
    return true;
}

bool TimingLog::writeAll(const QByteArray& bytes) {
    if (m_pipeFd >= 0)
        return writeToPipe(m_pipeFd, bytes);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = m_device->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // The lines written whole before the failure stay.
            m_goodSize += done > 0 ? bytes.lastIndexOf('\n', done - 1) + 1 : 0;
            return false;
        }
        done += n;
    }
    m_goodSize += done;
    return true;
}

void TimingLog::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_for(lock, std::chrono::milliseconds(FlushMs), [this] { return m_stop; });
        const bool stopping = m_stop;
        QByteArray bytes;
        bytes.swap(m_pending);
        if (m_failed)
            return;
        lock.unlock();
        const bool ok = bytes.isEmpty() || writeAll(bytes);
        QString why;
        if (!ok) {
            // Taken before the resize, which may fail on its own.
            why = m_pipeFd >= 0 ? m_pipeError : m_device->errorString();
            // A line cut off by the failure would read as a wrong figure: the file ends at the
            // last whole line.
            if (auto* file = qobject_cast<QFileDevice*>(m_device.get()))
                file->resize(m_goodSize);
        }
        lock.lock();
        if (!ok) {
            m_failed = true;
            m_failureReason = why;
            lock.unlock();
            if (m_failedCallback)
                m_failedCallback();
            return;
        }
        if (stopping)
            return;
    }
}

}  // namespace yol
