// The mounted file systems, standing in for drives: their roots and whether they can be listed.
#pragma once

#include <QStringList>

class Drives {
public:
    virtual ~Drives() = default;
    // Root folders of the usable file systems, "/" first.
    virtual QStringList roots() const = 0;
    // 0 when the root can be listed, else errno.
    virtual int probe(const QString& root) const = 0;
    // Root of the file system that holds path; "/" for a path that names no place (an empty one).
    virtual QString rootOf(const QString& path) const = 0;
};

class SystemDrives : public Drives {
public:
    // How long the list waits for a file system to answer; one that does not is left out.
    static constexpr int ProbeWaitMs = 500;

    QStringList roots() const override;
    int probe(const QString& root) const override;
    QString rootOf(const QString& path) const override;
};

const Drives& systemDrives();
