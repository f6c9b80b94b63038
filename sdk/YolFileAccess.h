// Image-file writer component: the selected page as BMP, or PNG when the name ends in ".png".
#pragma once

#include <QByteArray>
#include <QString>

class YolImage;

class YolFileAccess {
public:
    void FileName(const QString& path) { m_fileName = path; }
    QString FileName() const { return m_fileName; }

    // Replaces the file atomically: a write that fails leaves an existing file as it was.
    void WriteImage(YolImage& image);

private:
    QString m_fileName;
    QByteArray m_encoded;
};
