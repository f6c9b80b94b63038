// List of folders: the path from the root down to the current folder, then its subfolders.
#pragma once

#include <QListWidget>

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const;
    // 0 on success; errno when the folder cannot be listed, and the list stays as it was.
    int setPath(const QString& path);

signals:
    void pathChanged(const QString& path);
    // A folder the user opened cannot be listed (errno); the list stays as it was.
    void openFailed(int errnum);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(const QListWidgetItem* item);
    void addFolder(const QString& name, const QString& path, int level, const QIcon& icon);
    void fill(const QString& path, const QStringList& subfolders);

    QString m_path;
};
