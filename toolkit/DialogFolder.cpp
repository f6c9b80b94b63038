// Where the program's Qt dialogs start; see DialogFolder.h.
#include "DialogFolder.h"

#include <QDir>
#include <QFileInfo>

QString DialogFolder::start() const {
    return m_last.isEmpty() ? QDir::homePath() : m_last;
}

void DialogFolder::rememberFileOf(const QString& file) {
    m_last = QFileInfo(file).absolutePath();
}

void DialogFolder::rememberFolder(const QString& folder) {
    m_last = folder;
}
