// Drives for tests: each root is a temporary folder, and any root can be made "not ready".
#pragma once

#include "Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cerrno>

class FakeDrives : public Drives {
public:
    explicit FakeDrives(const QStringList& names = {QStringLiteral("A"), QStringLiteral("B")})
        : m_base(QDir::tempPath() + QStringLiteral("/yol-drives-XXXXXX")) {
        for (const QString& name : names) {
            QDir(m_base.path()).mkdir(name);
            m_roots.append(root(name));
        }
    }

    bool isValid() const { return m_base.isValid(); }
    // Root folder of the drive with this name.
    QString root(const QString& name) const { return m_base.filePath(name); }

    // Creates a folder below a drive's root, with its parents, and returns its path.
    QString makeFolder(const QString& drive, const QString& relative) const {
        const QString path = QDir(root(drive)).filePath(relative);
        QDir().mkpath(path);
        return path;
    }
    // Creates an empty file below a drive's root, with its folders, and returns its path.
    QString makeFile(const QString& drive, const QString& relative) const {
        const QString path = QDir(root(drive)).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    // A drive mounted after the start (a USB stick, say), listed after the others.
    QString mount(const QString& name) {
        QDir(m_base.path()).mkdir(name);
        m_roots.append(root(name));
        return root(name);
    }
    // A drive no longer mounted: it leaves the list, its folder stays.
    void unmount(const QString& name) { m_roots.removeAll(root(name)); }

    // From now on the root cannot be listed and probing it yields errnum.
    void setNotReady(const QString& root, int errnum) { m_errors.insert(root, errnum); }
    void setReady(const QString& root) { m_errors.remove(root); }

    QStringList roots() const override { return m_roots; }

    int probe(const QString& root) const override {
        return m_errors.value(root, QFileInfo(root).isDir() ? 0 : ENOENT);
    }

    // A path outside every fake drive, an empty one included, gets the real file systems' answer.
    QString rootOf(const QString& path) const override {
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        QString found;
        for (const QString& root : m_roots) {
            const bool inside = clean == root || clean.startsWith(root + QLatin1Char('/'));
            if (inside && root.size() > found.size()) {
                found = root;
            }
        }
        return found.isEmpty() ? systemDrives().rootOf(path) : found;
    }

private:
    QTemporaryDir m_base;
    QStringList m_roots;
    QHash<QString, int> m_errors;
};
