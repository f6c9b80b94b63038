// Dialog that asks for the path of one file to write.
#include "frmFileSave.h"

#include "DialogKeys.h"
#include "DriveFolderLink.h"
#include "DriveList.h"
#include "Drives.h"
#include "FileList.h"
#include "FolderList.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent given to the constructor owns the label and deletes it.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Neither button is the default: Enter presses only the one that has the focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The controls must exist before the tab order, the pattern, the drive link and the connections,
// which all use their pointers. The connections then form a chain: a new folder path refills the
// file list, and a click on a file puts its name in the text box.
frmFileSave::frmFileSave(MessageBoxes& messages, const Drives& drives, QString programFolder,
                         QWidget* parent)
    : QDialog(parent),
      m_messages(messages),
      m_drives(drives),
      m_programFolder(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmFileSave"));
    setWindowTitle(QStringLiteral("ファイル保存"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(clientSize());
    createControls();
    applyTabOrder();
    m_filFile->setPattern(m_strPattern);
    m_driveLink = new DriveFolderLink(*m_drvFile, *m_dirFile, m_drives,
                                      [this](const QString& text) { showListFailure(text); });
    connect(m_dirFile, &FolderList::openFailed, this,
            [this](int errnum) { showListFailure(errnoText(errnum)); });
    connect(m_dirFile, &FolderList::pathChanged, m_filFile, &FileList::setPath);
    connect(m_filFile, &FileList::fileClicked, m_txtFilename, &QLineEdit::setText);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmFileSave::cmdOK_Click);
    // Goes to this class's reject, which also clears the path, so that cancelling reads as an
    // empty answer.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFileSave::reject);
}

void frmFileSave::createControls() {
    // Fixed places, no layout: resizing the window leaves every control where it is.
    placeInTwips(addLabel(this, "Label2", QStringLiteral("ドライブ")), 120, 120, 735, 255);
    m_drvFile = new DriveList(m_drives, this);
    m_drvFile->setObjectName(QStringLiteral("drvFile"));
    placeInTwips(m_drvFile, 120, 360, 3375, 300);
    placeInTwips(addLabel(this, "Label3", QStringLiteral("フォルダ")), 120, 840, 735, 195);
    m_dirFile = new FolderList(this);
    m_dirFile->setObjectName(QStringLiteral("dirFile"));
    placeInTwips(m_dirFile, 120, 1080, 3375, 1980);
    placeInTwips(addLabel(this, "Label1", QStringLiteral("保存ファイル名")), 3600, 120, 1335, 255);
    m_txtFilename = new QLineEdit(this);
    m_txtFilename->setObjectName(QStringLiteral("txtFilename"));
    placeInTwips(m_txtFilename, 3600, 360, 3375, 330);
    m_filFile = new FileList(this);
    m_filFile->setObjectName(QStringLiteral("filFile"));
    placeInTwips(m_filFile, 3600, 1080, 3375, 1890);
    m_cmdOK = addButton(this, "cmdOK", QStringLiteral("OK"));
    placeInTwips(m_cmdOK, 3840, 3060, 1455, 375);
    m_cmdCancel = addButton(this, "cmdCancel", QStringLiteral("Cancel"));
    placeInTwips(m_cmdCancel, 5400, 3060, 1455, 375);
}

// Each call places its second widget right after its first, so the calls follow the chain itself:
// Cancel, OK, files, folders, drives, file name. It starts at Cancel, where load() puts the focus.
void frmFileSave::applyTabOrder() {
    QWidget::setTabOrder(m_cmdCancel, m_cmdOK);
    QWidget::setTabOrder(m_cmdOK, m_filFile);
    QWidget::setTabOrder(m_filFile, m_dirFile);
    QWidget::setTabOrder(m_dirFile, m_drvFile);
    QWidget::setTabOrder(m_drvFile, m_txtFilename);
}

// Applied to the list at once and also kept, because load() sets it again at each showing.
void frmFileSave::strPattern(const QString& strPat) {
    m_strPattern = strPat;
    m_filFile->setPattern(m_strPattern);
}

void frmFileSave::strDefaultExtension(const QString& strExt) {
    m_strDefaultExtension = strExt;
}

// Holds the result of the last finished showing; it changes only when OK accepts a name or the
// dialog is rejected.
QString frmFileSave::strFilePath() const {
    return m_strFilePath;
}

// Blocks until the user answers; the caller reads strFilePath() afterwards. The same dialog object
// serves many showings, so load() resets it before exec() makes it visible.
void frmFileSave::showModal(QWidget* parent) {
    if (parent != parentWidget()) {
        // The flags are passed along because setParent with a parent alone clears the window flags
        // and would turn the dialog into a child embedded in that parent.
        setParent(parent, windowFlags());
    }
    load();
    exec();
}

// At 15 twips per pixel this is 468 x 234 pixels.
QSize frmFileSave::clientSize() const {
    return twipsToPixels(7020, 3510, twipsPerPixel(this));
}

void frmFileSave::load() {
    // A size the user gave the window last time is not kept, nor a maximised or minimised state:
    // each showing opens at its own.
    setWindowState(Qt::WindowNoState);
    resize(clientSize());
    m_filFile->forgetFolder();
    m_filFile->setPattern(m_strPattern);
    m_drvFile->reload();
    // Through the drive's root first, as a drive change always goes, then down to the folder.
    if (m_driveLink->showDrive(m_drives.rootOf(m_programFolder)))
        m_dirFile->setPath(m_programFolder);
    m_filFile->listOpenedFolder(m_dirFile->path());
    m_txtFilename->clear();
    m_cmdCancel->setFocus();
}

// The box belongs to this dialog, not to the main window, since the dialog is the one open and
// modal at that moment.
void frmFileSave::showListFailure(const QString& text) {
    m_messages.show(this, text, QString(), MessageIcon::None);
}

void frmFileSave::cmdOK_Click() {
    if (m_txtFilename->text().isEmpty()) {
        m_messages.show(this, QStringLiteral("ファイル名を入力してください"),
                        QStringLiteral("エラー"), MessageIcon::Warning);
        // Returns without accept(), so the dialog stays open for another try and the stored path
        // is untouched.
        return;
    }
    QString path = joinPath(m_dirFile->path(), m_txtFilename->text());
    // Any "." in the path, a folder's included, counts as an extension already given.
    if (!path.contains(QLatin1Char('.'))) {
        // With the extension "bmp", the name "page1" in "/data/run" becomes "/data/run/page1.bmp",
        // while in "/data/run.2" it stays "page1".
        path += QLatin1Char('.') + m_strDefaultExtension;
    }
    // Stored before accept(), which ends exec() and hands control back to the caller.
    m_strFilePath = path;
    accept();
}

// Without the clearing, a cancelled showing would return the path accepted in an earlier one, and
// the caller would write to that file again.
void frmFileSave::reject() {
    m_strFilePath.clear();
    QDialog::reject();
}

// Keys that handleDialogKey does not take keep QDialog's usual handling.
void frmFileSave::keyPressEvent(QKeyEvent* event) {
    if (!handleDialogKey(*this, event)) {
        QDialog::keyPressEvent(event);
    }
}

void frmFileSave::showEvent(QShowEvent* event) {
    // QDialog would centre itself over the main window; this one goes where new windows go.
    QWidget::showEvent(event);
}
