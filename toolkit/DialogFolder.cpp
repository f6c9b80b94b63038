// Where the program's Qt dialogs start; see DialogFolder.h.
#include "DialogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A dialog given a folder that is not there opens in its parent with the missing folder's name
// typed in as the answer, which a hasty click would save under.
QString nearestExistingFolder(const QString& folder) {
    QString path = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return QDir::rootPath();
        path = parent;
    }
    return path;
}

}  // namespace

QString DialogFolder::start() const {
    return nearestExistingFolder(m_last.isEmpty() ? QDir::homePath() : m_last);
}

void DialogFolder::rememberFileOf(const QString& file) {
    m_last = QFileInfo(file).absolutePath();
}

void DialogFolder::rememberFolder(const QString& folder) {
    m_last = folder;
}
