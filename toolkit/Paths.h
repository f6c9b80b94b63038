// Path helpers shared by the file dialogs: joining a name onto a folder, testing a folder.
#pragma once

#include <QString>
#include <functional>

// folder + "/" + name, without a second separator when folder already ends in one (a root).
QString joinPath(const QString& folder, const QString& name);

// The path itself when `isThere` says so of it, else its nearest parent that `isThere` says so of;
// "/" for a path that names no place at all (empty, or relative while the process has no current
// folder).
QString nearestFolderWhere(const QString& path, const std::function<bool(const QString&)>& isThere);

// The folder itself when it exists, else its nearest existing parent.
QString nearestExistingFolder(const QString& path);

// 0 when the folder can be opened for listing, else the errno of the failed attempt.
int folderListError(const QString& folder);

// errno in plain decimal, " : " and the system's description of it.
QString errnoText(int errnum);
