// The fixed folder that the settings-file dialog opens first; see SettingsFolder.h.
#include "SettingsFolder.h"

#include <QDir>
#include <QFileInfo>

QString fixedSettingsFolder(const QString& programFolder, const QString& installedFromProgram,
                            const QString& builtInFolder) {
    // A package may be unpacked anywhere, so the installed folder is found from the program and not
    // from the prefix the build was configured with.
    if (!programFolder.isEmpty() && !installedFromProgram.isEmpty()) {
        const QString installed =
            QDir::cleanPath(QDir(programFolder).filePath(installedFromProgram));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return builtInFolder;
}
