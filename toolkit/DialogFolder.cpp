// Where the program's Qt dialogs start; see DialogFolder.h.
#include "DialogFolder.h"

#include "FileSystemProbe.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// How long a folder may take to answer; one on a share whose server is gone does not.
constexpr int AnswerWaitMs = 500;

// A dialog given a folder that is not there opens in its parent with the missing folder's name
// typed in as the answer, which a hasty click would save under. One that does not answer (a share
// whose server went away since the last save) would hold the window: the dialog starts above it.
bool isAnsweringFolder(const QString& path) {
    return isFolderWithin(path, AnswerWaitMs).value_or(false);
}

}  // namespace

QString DialogFolder::start() const {
    return nearestFolderWhere(m_last.isEmpty() ? QDir::homePath() : m_last, isAnsweringFolder);
}

void DialogFolder::rememberFileOf(const QString& file) {
    m_last = QFileInfo(file).absolutePath();
}

void DialogFolder::rememberFolder(const QString& folder) {
    m_last = folder;
}
