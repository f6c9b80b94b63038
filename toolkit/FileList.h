// List of the files of one folder that match a pattern such as "*.ini".
#pragma once

#include <QListWidget>

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    // "*.*" lists every file, with or without a dot; several patterns may be joined with ";".
    // Setting the pattern it has already lists nothing.
    void setPattern(const QString& pattern);
    QString pattern() const;
    void setPath(const QString& path);
    QString path() const;
    // A dialog's opening, before its folder list moves to the start folder: the last opening's
    // folder is not listed again (a share may have stopped answering since), and its file is no
    // longer chosen.
    void forgetFolder();
    // After the move: lists `folder` afresh, unless the move already did (a folder list that was
    // there already says nothing of it).
    void listOpenedFolder(const QString& folder);
    // Empty when no file is selected.
    QString selectedFile() const;

signals:
    void fileClicked(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    QString m_pattern = QStringLiteral("*.*");
    QString m_path;
};
