// Helpers for tests that write files; see TestFiles.h.
#include "TestFiles.h"

#include <QFile>

QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}
