// Path helpers shared by the file dialogs: joining a name onto a folder, testing a folder.
#pragma once

#include <QString>

// folder + "/" + name, without a second separator when folder already ends in one (a root).
QString joinPath(const QString& folder, const QString& name);

// The folder itself when it exists, else its nearest existing parent; "/" for a path that names no
// place at all (empty, or relative while the process has no current folder).
QString nearestExistingFolder(const QString& path);

// 0 when the folder can be opened for listing, else the errno of the failed attempt.
int folderListError(const QString& folder);

// errno in plain decimal, " : " and the system's description of it.
QString errnoText(int errnum);
