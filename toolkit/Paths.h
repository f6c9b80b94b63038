// Path helpers shared by the file dialogs: joining a name onto a folder, testing a folder.
#pragma once

#include <QString>

// folder + "/" + name, without a second separator when folder already ends in one (a root).
QString joinPath(const QString& folder, const QString& name);

// 0 when the folder can be opened for listing, else the errno of the failed attempt.
int folderListError(const QString& folder);

// errno in plain decimal, " : " and the system's description of it.
QString errnoText(int errnum);
