// A recording's timing file; see TimingFile.h.
#include "TimingFile.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace yol {
namespace {

constexpr int64_t RoomAhead = 256 * 1024;

QString why(const QString& name, int error) {
    return QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

bool writeAll(int fd, const char* data, int64_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Back to a size the file had; where even that fails there is nothing left to try.
void truncateTo(int fd, int64_t size) {
    if (::ftruncate(fd, size) != 0)
        return;
}

// The last bytes of the file's `size`, as many as a few lines take; empty where they cannot be
// read.
QByteArray tailOf(int fd, int64_t size) {
    constexpr int64_t Tail = 4096;
    const int64_t from = std::max<int64_t>(0, size - Tail);
    QByteArray tail(size - from, '\0');
    if (::pread(fd, tail.data(), std::size_t(tail.size()), from) != tail.size())
        return {};
    return tail;
}

// The set number that begins the last LF-ended line of `tail`, the end of a file (`whole` when it
// is all of it); 0 where that line is the header or not a set's. A line cut off after it (a power
// loss) does not count.
int64_t lastSetIn(const QByteArray& tail, bool whole) {
    const qsizetype end = tail.lastIndexOf('\n');
    const qsizetype before = end > 0 ? tail.lastIndexOf('\n', end - 1) : -1;
    // A line that begins before the tail read is no set's line.
    if (end < 0 || (before < 0 && !whole))
        return 0;
    const QByteArray line = tail.mid(before + 1, end - before - 1);
    const qsizetype comma = line.indexOf(',');
    bool number = false;
    const int64_t set = comma > 0 ? line.left(comma).toLongLong(&number) : 0;
    // A number longer than a page's name takes is no set's (and one more would overflow).
    constexpr int64_t LargestSet = 999'999'999'999'999'999;
    return number && set > 0 && set <= LargestSet ? set : 0;
}

}  // namespace

TimingFile::~TimingFile() {
    close();
}

QString TimingFile::open(const QString& path, const QByteArray& header) {
    close();
    m_lastSet = 0;
    m_name = QFileInfo(path).fileName();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // No timing.csv yet: what the user cannot write into is the folder, and "timing.csv:
        // Permission denied" would send them looking for a file that is not there.
        const bool folderRefuses = error == EACCES || error == EPERM || error == EROFS;
        return why(folderRefuses && !QFileInfo::exists(path) ? QFileInfo(path).path() : m_name,
                   error);
    }
    // Two recordings into one folder would number the same sets, and each one's close would cut
    // off the other's lines. A file system without locks records unguarded, as before.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return QStringLiteral("%1: another recording is writing into this folder").arg(m_name);
    }
    struct stat st {};
    // A named pipe (or a device) under that name would take the lines, or hold them up for ever
    // once no one reads it, and keep none.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("%1: not a file").arg(m_name);
    }
    if (st.st_size > 0) {
        QByteArray first(header.size(), '\0');
        const ssize_t n = ::pread(fd, first.data(), std::size_t(first.size()), 0);
        if (n != first.size() || first != header) {
            ::close(fd);
            return QStringLiteral("%1: holds other lines than a timing file's").arg(m_name);
        }
    }
    m_fd = fd;
    m_size = st.st_size;
    m_reservedTo = m_size;
    const QByteArray tail = tailOf(fd, m_size);
    m_lastSet = lastSetIn(tail, tail.size() == m_size);
    // A file whose last line has no end (an editor's save, a run cut off by a power loss) would
    // run that line and the next set's first into one.
    const QByteArray start = m_size == 0            ? header
                             : !tail.endsWith('\n') ? QByteArray("\n")
                                                    : QByteArray();
    if (!start.isEmpty()) {
        if (const QString failure = append(start); !failure.isEmpty()) {
            close();
            return failure;
        }
    }
    return {};
}

void TimingFile::keepRoomAhead(int64_t bytes) {
    if (m_size + bytes <= m_reservedTo)
        return;
    // Room past the end that the file's size does not show; a file system without it writes as it
    // goes.
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, m_size, bytes + RoomAhead) == 0)
        m_reservedTo = m_size + bytes + RoomAhead;
}

QString TimingFile::append(const QByteArray& lines) {
    if (m_fd < 0)
        return QStringLiteral("%1: not open").arg(m_name);
    keepRoomAhead(lines.size());
    if (!writeAll(m_fd, lines.constData(), lines.size())) {
        const int error = errno;
        // A line cut off would read as a set that was never captured.
        truncateTo(m_fd, m_size);
        return why(m_name, error);
    }
    m_size += lines.size();
    return {};
}

void TimingFile::close() {
    if (m_fd < 0)
        return;
    if (m_reservedTo > m_size)
        truncateTo(m_fd, m_size);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace yol
