// Path helpers shared by the file dialogs.
#include "Paths.h"

#include "NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <cerrno>
#include <cstring>

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;
    }
    return folder + QLatin1Char('/') + name;
}

QString nearestFolderWhere(const QString& path,
                           const std::function<bool(const QString&)>& isThere) {
    const QString root = QStringLiteral("/");
    // A relative path is resolved against the current folder, which is empty once that folder has
    // been removed; what is left then is no place to start from.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QDir::isAbsolutePath(existing))
        return root;
    while (existing != root && !isThere(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent.size() >= existing.size())
            return root;
        existing = parent;
    }
    return existing;
}

QString nearestExistingFolder(const QString& path) {
    return nearestFolderWhere(path, [](const QString& p) { return QFileInfo::exists(p); });
}

int folderListError(const QString& folder) {
    // QDir only says "empty" for a folder it cannot read; the dialogs need the reason.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return errno;
    }
    ::closedir(dir);
    return 0;
}

QString errnoText(int errnum) {
    return plainDecimal(errnum) + QStringLiteral(" : ") +
           QString::fromLocal8Bit(std::strerror(errnum));
}
