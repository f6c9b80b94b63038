// Helpers for tests that write files; see TestFiles.h.
#include "TestFiles.h"

#include <QFile>

// Writes a test's input through QFile, and reads a C stream back from its start in blocks until
// fread gives nothing, after which the stream is closed and must not be used.
QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QByteArray readAndClose(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return bytes;
}
