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
