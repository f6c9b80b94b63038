// The recording's writer on a real file system; see WholeFileWriter.h.
#include "WholeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "BmpRows.h"

namespace yol {
namespace {

QString why(const QString& name, int error) {
    return QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes every byte the pieces hold, going on after short writes; false with errno set otherwise.
bool writeAll(int fd, std::vector<iovec>& pieces) {
    std::size_t at = 0;
    while (at < pieces.size()) {
        const int count = int(std::min<std::size_t>(pieces.size() - at, IOV_MAX));
        const ssize_t n = ::writev(fd, &pieces[at], count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        std::size_t left = std::size_t(n);
        while (at < pieces.size() && left >= pieces[at].iov_len)
            left -= pieces[at++].iov_len;
        if (left > 0) {
            pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + left;
            pieces[at].iov_len -= left;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
    }
    return true;
}

void encodeInto(QByteArray& bytes, const QImage& page, PageFormat format) {
    bytes.reserve(page.sizeInBytes() + 2048);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PageFormat::Png ? "png" : "bmp");
    if (!writer.write(page))
        bytes.clear();
}

// A file system without unnamed files, or a kernel without them.
bool isUnnamedRefusal(int error) {
    return error == EOPNOTSUPP || error == EISDIR;
}

}  // namespace

WholeFileWriter::~WholeFileWriter() {
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

int WholeFileWriter::folderFd(const QString& folder) {
    if (m_folderFd >= 0 && folder == m_folder)
        return m_folderFd;
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_folder = folder;
    m_folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_folderFd;
}

QString WholeFileWriter::writeBytes(const QImage& page, PageFormat format, int fd) {
    std::vector<iovec> pieces;
    QByteArray head;
    if (format == PageFormat::Bmp && writesAsBmpRows(page)) {
        // Top-down: the kernel takes the page in one piece, as fast as a plain write of the file.
        // Row by row (bottom-up) it takes a fifth longer.
        head = bmpHeadOf(page, BmpRowOrder::TopDown);
        pieces.push_back({head.data(), std::size_t(head.size())});
        pieces.push_back({const_cast<uchar*>(page.constBits()), std::size_t(page.sizeInBytes())});
    } else {
        encodeInto(m_encoded, page, format);
        if (m_encoded.isEmpty())
            return QStringLiteral("the page cannot be encoded");
        pieces.push_back({m_encoded.data(), std::size_t(m_encoded.size())});
    }
    if (!writeAll(fd, pieces))
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

QString WholeFileWriter::linkNamed(int fd, const QString& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), m_folderFd, QFile::encodeName(name).constData(),
                 AT_SYMLINK_FOLLOW) != 0)
        return why(name, errno);
    return {};
}

QString WholeFileWriter::write(const QImage& page, PageFormat format, const QString& folder,
                               const QString& name) {
    if (page.isNull())
        return QStringLiteral("%1: the page holds no pixels").arg(name);
    if (folderFd(folder) < 0)
        return why(folder, errno);
    const QString failure = m_unnamedFiles ? writeUnnamed(page, format, name)
                                           : writeThroughTemporary(page, format, name);
    // A folder removed under the recording refuses new files with EPERM or ENOENT, by file system
    // and by call; "Operation not permitted" would send the user looking at permissions.
    if (!failure.isEmpty() && folderRemoved())
        return why(folder, ENOENT);
    return failure;
}

bool WholeFileWriter::folderRemoved() const {
    struct stat status {};
    return ::fstat(m_folderFd, &status) == 0 && status.st_nlink == 0;
}

QString WholeFileWriter::writeUnnamed(const QImage& page, PageFormat format, const QString& name) {
    const int fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (!isUnnamedRefusal(errno))
            return why(name, errno);
        m_unnamedFiles = false;
        return writeThroughTemporary(page, format, name);
    }
    QString failure = writeBytes(page, format, fd);
    if (!failure.isEmpty())
        failure = QStringLiteral("%1: %2").arg(name, failure);
    else
        failure = linkNamed(fd, name);
    // Unnamed files are linked through /proc; without it they cannot be, and names are used.
    if (!failure.isEmpty() && ::access("/proc/self/fd", F_OK) != 0) {
        ::close(fd);
        m_unnamedFiles = false;
        return writeThroughTemporary(page, format, name);
    }
    if (::close(fd) != 0 && failure.isEmpty()) {
        failure = why(name, errno);
        ::unlinkat(m_folderFd, QFile::encodeName(name).constData(), 0);
    }
    return failure;
}

QString WholeFileWriter::writeThroughTemporary(const QImage& page, PageFormat format,
                                               const QString& name) {
    const QByteArray temporary =
        QFile::encodeName(QLatin1Char('.') + name + QLatin1String(".part"));
    const QByteArray final = QFile::encodeName(name);
    // Left by a run that ended in the middle of a write; never a file of ours that is whole.
    ::unlinkat(m_folderFd, temporary.constData(), 0);
    const int fd =
        ::openat(m_folderFd, temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return why(name, errno);
    QString failure = writeBytes(page, format, fd);
    if (!failure.isEmpty())
        failure = QStringLiteral("%1: %2").arg(name, failure);
    if (::close(fd) != 0 && failure.isEmpty())
        failure = why(name, errno);
    // A link never replaces a file; a file system without links gets the rename.
    if (failure.isEmpty() &&
        ::linkat(m_folderFd, temporary.constData(), m_folderFd, final.constData(), 0) != 0) {
        if (errno != EPERM && errno != EOPNOTSUPP)
            failure = why(name, errno);
        else if (::faccessat(m_folderFd, final.constData(), F_OK, 0) == 0)
            failure = why(name, EEXIST);
        else if (::renameat(m_folderFd, temporary.constData(), m_folderFd, final.constData()) != 0)
            failure = why(name, errno);
    }
    ::unlinkat(m_folderFd, temporary.constData(), 0);
    return failure;
}

void WholeFileWriter::remove(const QString& folder, const QString& name) {
    if (folderFd(folder) >= 0)
        ::unlinkat(m_folderFd, QFile::encodeName(name).constData(), 0);
}

}  // namespace yol
