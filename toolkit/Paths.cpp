// Path helpers shared by the file dialogs.
#include "Paths.h"

#include "NumberText.h"

#include <QFile>

#include <dirent.h>
#include <cerrno>
#include <cstring>

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;
    }
    return folder + QLatin1Char('/') + name;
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
