// Dialog in which the user picks the video settings file.
#include "frmSelectVideoConfFile.h"

#include "DialogKeys.h"
#include "DriveFolderLink.h"
#include "DriveList.h"
#include "Drives.h"
#include "FileList.h"
#include "FolderList.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// The message boxes and the drives are held by reference, so both must outlive the dialog.
frmSelectVideoConfFile::frmSelectVideoConfFile(MessageBoxes& messages, const Drives& drives,
                                               QString fixedFolder, QWidget* parent)
    : QDialog(parent),
      m_messages(messages),
      m_drives(drives),
      m_fixedFolder(std::move(fixedFolder)) {
    setObjectName(QStringLiteral("frmSelectVideoConfFile"));
    setWindowTitle(QStringLiteral("ビデオ設定ファイルの選択"));
    // CustomizeWindowHint drops the default title bar hints, so only those listed here apply and
    // no minimize or maximize button is asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Sizes are in twips, 1440 to the inch: at 15 twips per pixel, 8070 by 5010 gives 538 by 334
    // pixels.
    setFixedSize(twipsToPixels(8070, 5010, twipsPerPixel(this)));
    createControls();
    // Must come after createControls, because the drive and folder lists are dereferenced here.
    m_driveLink = new DriveFolderLink(*m_drvConfFile, *m_dirConfFile, m_drives,
                                      [this](const QString& text) { showListFailure(text); });
    connect(m_dirConfFile, &FolderList::openFailed, this,
            [this](int errnum) { showListFailure(errnoText(errnum)); });
    // The file list follows the folder list through this signal.
    connect(m_dirConfFile, &FolderList::pathChanged, m_filConfFile, &FileList::setPath);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSelectVideoConfFile::cmdOK_Click);
}

// Every control gets the dialog as its parent, which deletes it along with itself.
void frmSelectVideoConfFile::createControls() {
    auto* label1 =
        new QLabel(QStringLiteral("RGT40用ビデオ設定ファイルを選択してください。"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    placeInTwips(label1, 240, 120, 6015, 255);
    auto* label2 = new QLabel(QStringLiteral("（他社製キャプチャカードは利用できません)"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    placeInTwips(label2, 240, 480, 4575, 255);

    m_drvConfFile = new DriveList(m_drives, this);
    m_drvConfFile->setObjectName(QStringLiteral("drvConfFile"));
    placeInTwips(m_drvConfFile, 120, 960, 3855, 300);
    m_dirConfFile = new FolderList(this);
    m_dirConfFile->setObjectName(QStringLiteral("dirConfFile"));
    placeInTwips(m_dirConfFile, 120, 1320, 3855, 3240);
    m_filConfFile = new FileList(this);
    m_filConfFile->setObjectName(QStringLiteral("filConfFile"));
    placeInTwips(m_filConfFile, 4080, 1320, 3855, 3150);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);  // Enter must not choose a file
    placeInTwips(m_cmdOK, 5880, 4560, 2055, 375);
}

// Blocks in exec until the dialog closes. Closing without OK leaves the stored path as it was,
// since only cmdOK_Click and the setter write it.
void frmSelectVideoConfFile::showModal(QWidget* parent) {
    if (parent != parentWidget()) {
        // The flags are passed again because setParent without them clears the window flags, and
        // the dialog would then become a plain child inside its parent.
        setParent(parent, windowFlags());
    }
    load();
    centreOnScreen(parent);
    exec();
}

QString frmSelectVideoConfFile::strVideoConfFilePath() const {
    return m_strVideoConfFilePath;
}

void frmSelectVideoConfFile::strVideoConfFilePath(const QString& strNewVal) {
    m_strVideoConfFilePath = strNewVal;
}

void frmSelectVideoConfFile::load() {
    // Every opening starts afresh; the folder of an earlier choice is not kept.
    const bool fixedExists = !m_fixedFolder.isEmpty() && QDir(m_fixedFolder).exists();
    // The fixed folder wins when it exists; an empty or missing one gives way to the process's
    // current folder.
    QString folder = fixedExists ? m_fixedFolder : QDir::currentPath();
    // A process started from a folder that has since been removed has no current folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStringLiteral("/");
    m_filConfFile->forgetFolder();
    m_filConfFile->setPattern(QStringLiteral("*.ini"));
    m_drvConfFile->reload();
    // After a drive that failed, the lists stay together on the root they went back to.
    if (m_driveLink->showDrive(m_drives.rootOf(folder)))
        m_dirConfFile->setPath(folder);
    // The path is read back from the folder list instead of taken from `folder`, as the two differ
    // when the drive failed.
    m_filConfFile->listOpenedFolder(m_dirConfFile->path());
}

void frmSelectVideoConfFile::centreOnScreen(const QWidget* parent) {
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // With the native window made, the frame is known where the platform reports it before
    // showing, so the whole window is centred, not only its client area.
    create();
    // Moves by the distance between the two centres: with the window at (100, 50), its frame
    // centred on (300, 200) and the screen's on (960, 540), it goes to (760, 390).
    move(pos() + screen->availableGeometry().center() - frameGeometry().center());
}

void frmSelectVideoConfFile::showListFailure(const QString& text) {
    m_messages.show(this, text, QStringLiteral("エラー"), MessageIcon::Warning);
}

// With no file selected the dialog stays open and the stored path is untouched.
void frmSelectVideoConfFile::cmdOK_Click() {
    const QString file = m_filConfFile->selectedFile();
    if (file.isEmpty()) {
        m_messages.show(this, QStringLiteral("ビデオ設定ファイルが選択されていません"),
                        QStringLiteral("エラー"), MessageIcon::Warning);
        return;
    }
    // The name belongs to the folder that the file list shows, so it is joined to that list's own
    // path.
    m_strVideoConfFilePath = joinPath(m_filConfFile->path(), file);
    accept();
}

// Keys that handleDialogKey does not take keep QDialog's own handling.
void frmSelectVideoConfFile::keyPressEvent(QKeyEvent* event) {
    if (!handleDialogKey(*this, event)) {
        QDialog::keyPressEvent(event);
    }
}
