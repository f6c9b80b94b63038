// Dialog in which the user picks the video settings file that both boards are opened with.
#pragma once

#include "SettingsFileDialog.h"

#include <QDialog>

class DriveFolderLink;
class DriveList;
class Drives;
class FileList;
class FolderList;
class MessageBoxes;
class QPushButton;

class frmSelectVideoConfFile : public QDialog, public SettingsFileDialog {
    Q_OBJECT
public:
    // fixedFolder is opened first whenever it exists.
    frmSelectVideoConfFile(MessageBoxes& messages, const Drives& drives, QString fixedFolder,
                           QWidget* parent = nullptr);

    void showModal(QWidget* parent) override;
    QString strVideoConfFilePath() const override;
    void strVideoConfFilePath(const QString& strNewVal);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void load();
    void centreOnScreen(const QWidget* parent);
    // A drive or folder that cannot be listed: "errno : description".
    void showListFailure(const QString& text);
    void cmdOK_Click();

    MessageBoxes& m_messages;
    const Drives& m_drives;
    const QString m_fixedFolder;
    QString m_strVideoConfFilePath;

    DriveList* m_drvConfFile = nullptr;
    FolderList* m_dirConfFile = nullptr;
    FileList* m_filConfFile = nullptr;
    QPushButton* m_cmdOK = nullptr;
    DriveFolderLink* m_driveLink = nullptr;
};
