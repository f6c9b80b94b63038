// The recording's writer on a real file system: the bytes go to a file without a name in the target
// folder (or, where the file system has none, to a hidden temporary one), which is linked under its
// final name once written; BMP rows go from the page to the file without a copy.
#pragma once

#include <QByteArray>

#include "PageFileWriter.h"

namespace yol {

class WholeFileWriter final : public PageFileWriter {
public:
    // `unnamedFiles` false: hidden temporary files from the start, as on a file system without
    // unnamed ones.
    explicit WholeFileWriter(bool unnamedFiles = true) : m_unnamedFiles(unnamedFiles) {}
    ~WholeFileWriter() override;
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    QString write(const QImage& page, PageFormat format, const QString& folder,
                  const QString& name) override;
    void remove(const QString& folder, const QString& name) override;

private:
    int folderFd(const QString& folder);
    QString writeBytes(const QImage& page, PageFormat format, int fd);
    QString linkNamed(int fd, const QString& name);
    QString writeUnnamed(const QImage& page, PageFormat format, const QString& name);
    bool folderRemoved() const;
    QString writeThroughTemporary(const QImage& page, PageFormat format, const QString& name);

    QString m_folder;
    int m_folderFd = -1;
    bool m_unnamedFiles = true;  // until the file system refuses them
    QByteArray m_encoded;        // kept between writes, as the page writer keeps its own
};

}  // namespace yol
