// Dialog that asks for the path of one file to write, starting in the program's folder.
#pragma once

#include "SaveFileDialog.h"

#include <QDialog>

class DriveFolderLink;
class DriveList;
class Drives;
class FileList;
class FolderList;
class MessageBoxes;
class QLineEdit;
class QPushButton;

class frmFileSave : public QDialog, public SaveFileDialog {
    Q_OBJECT
public:
    frmFileSave(MessageBoxes& messages, const Drives& drives, QString programFolder,
                QWidget* parent = nullptr);

    void strPattern(const QString& strPat) override;
    void strDefaultExtension(const QString& strExt) override;
    void showModal(QWidget* parent) override;
    QString strFilePath() const override;

public slots:
    // Cancel and the close box both end here: they answer with an empty path.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void applyTabOrder();
    QSize clientSize() const;
    void load();
    // A drive or folder that cannot be listed: "errno : description" in a plain box.
    void showListFailure(const QString& text);
    void cmdOK_Click();

    MessageBoxes& m_messages;
    const Drives& m_drives;
    const QString m_programFolder;
    QString m_strPattern = QStringLiteral("*.*");
    QString m_strDefaultExtension;
    QString m_strFilePath;

    DriveList* m_drvFile = nullptr;
    FolderList* m_dirFile = nullptr;
    QLineEdit* m_txtFilename = nullptr;
    FileList* m_filFile = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    DriveFolderLink* m_driveLink = nullptr;
};
