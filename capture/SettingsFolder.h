// The fixed folder that the settings-file dialog opens first, found from the program's own folder.
#pragma once

#include <QString>

// The sample settings folder installed with the program, `installedFromProgram` relative to the
// folder that holds the program, when it is a folder; otherwise `builtInFolder`.
QString fixedSettingsFolder(const QString& programFolder, const QString& installedFromProgram,
                            const QString& builtInFolder);
