// Where a Qt file or folder dialog of the program starts: the home folder at first (the working
// folder may be the settings folder or any other), then where its last answer went; the nearest
// folder above it that is there when it is gone.
#pragma once

#include <QString>

class DialogFolder {
public:
    QString start() const;
    // The folder of a chosen file.
    void rememberFileOf(const QString& file);
    void rememberFolder(const QString& folder);

private:
    QString m_last;
};
