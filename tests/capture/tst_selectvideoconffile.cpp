// Settings-file dialog: where it opens, OK with and without a file, the close box, bad drives.
#include "DriveList.h"
#include "Drives.h"
#include "FakeDrives.h"
#include "FileList.h"
#include "FolderList.h"
#include "ListTexts.h"
#include "ModalDialog.h"
#include "Paths.h"
#include "RecordingMessageBoxes.h"
#include "Twips.h"
#include "UnansweredShare.h"
#include "UserInput.h"
#include "frmSelectVideoConfFile.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>

// Opens the settings-file dialog over a made-up set of drives, works it with real clicks and keys,
// and checks what its drive, folder and file lists show, which messages appear and which path it
// hands back. Qt Test runs init() and cleanup() around each test function and data row, so every
// run starts with fresh drives and a fresh dialog. whileShown() runs a test's steps while the
// dialog is open, and whatever is wanted afterwards is copied into locals. Messages are recorded
// in m_boxes, whose whole list is compared. Tests that need another start folder build their own
// dialog over m_boxes.
class TestSelectVideoConfFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void opensFixedFolder();
    void opensCurrentFolderWithoutFixedOne();
    void opensAtTopWithoutCurrentFolder();
    void startDriveNotReadyOnFirstOpening();
    void okWithoutFileKeepsDialogOpen();
    void okTakesSelectedFile();
    void closeBox_data();
    void closeBox();
    void onlyOkAccepts();
    void driveNotReady();
    void drivesReadAtEachOpening();
    void folderThatCannotBeListed();
    void lastOpeningsFolderWentAway();
    void startAtADrivesRootListedAfresh();

private:
    // These four look the children up by object name in m_dialog, so renaming a child in the
    // dialog makes them return null. A test with its own dialog has to search that one instead.
    DriveList* drv() const { return m_dialog->findChild<DriveList*>("drvConfFile"); }
    FolderList* dir() const { return m_dialog->findChild<FolderList*>("dirConfFile"); }
    FileList* fil() const { return m_dialog->findChild<FileList*>("filConfFile"); }
    QPushButton* ok() const { return m_dialog->findChild<QPushButton*>("cmdOK"); }

    // The dialog is constructed with m_drives and m_boxes, so m_dialog is declared last: members
    // are destroyed in reverse order, and the dialog goes first.
    std::unique_ptr<FakeDrives> m_drives;
    RecordingMessageBoxes m_boxes;
    QString m_fixed;    // A:/TIRQ_YOL/Video_IniFiles with two settings files
    QString m_current;  // B:/work, the process's current folder
    QString m_startFolder;
    QWidget m_main;
    std::unique_ptr<frmSelectVideoConfFile> m_dialog;
};

void TestSelectVideoConfFile::init() {
    m_drives = std::make_unique<FakeDrives>();
    QVERIFY(m_drives->isValid());
    m_fixed = m_drives->makeFolder("A", "TIRQ_YOL/Video_IniFiles");
    m_drives->makeFile("A", "TIRQ_YOL/Video_IniFiles/rgt40.ini");
    m_drives->makeFile("A", "TIRQ_YOL/Video_IniFiles/rgt40_ext.ini");
    // Must stay out of the file list: it shows that the *.ini pattern is applied, as
    // opensFixedFolder() expects just the two rgt40 files.
    m_drives->makeFile("A", "TIRQ_YOL/Video_IniFiles/readme.txt");
    m_drives->makeFile("A", "root.ini");
    m_current = m_drives->makeFolder("B", "work");
    m_drives->makeFile("B", "work/here.ini");
    // Read before setCurrent() moves the process to B:/work, since cleanup() returns to this
    // folder.
    m_startFolder = QDir::currentPath();
    QDir::setCurrent(m_current);
    m_boxes.clear();
    m_main.show();
    m_dialog = std::make_unique<frmSelectVideoConfFile>(m_boxes, *m_drives, m_fixed);
}

// Qt Test calls this after a failed test too, so one failure does not leave the next test in the
// wrong folder. The dialog is dropped here, before the next init() replaces the drives it was
// built with.
void TestSelectVideoConfFile::cleanup() {
    m_dialog.reset();
    QDir::setCurrent(m_startFolder);
}

void TestSelectVideoConfFile::window() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("ビデオ設定ファイルの選択"));
    // Sizes are given in twips and converted at the dialog's own resolution. At 15 twips to the
    // pixel, 8070 by 5010 is 538 by 334 pixels.
    const QSize client = twipsToPixels(8070, 5010, twipsPerPixel(m_dialog.get()));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_dialog->minimumSize(), client);
    QCOMPARE(m_dialog->maximumSize(), client);
    // The hint combines the minimize and maximize bits, so this fails if either one is set.
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(m_dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(m_dialog->findChild<QLabel*>("Label1")->text(),
             QStringLiteral("RGT40用ビデオ設定ファイルを選択してください。"));
    QCOMPARE(m_dialog->findChild<QLabel*>("Label2")->text(),
             QStringLiteral("（他社製キャプチャカードは利用できません)"));
    QCOMPARE(ok()->text(), QStringLiteral("OK"));
    QCOMPARE(ok()->geometry(), twipsToPixels(5880, 4560, 2055, 375, twipsPerPixel(ok())));
    QVERIFY(drv() && dir() && fil());

    QPoint centre;
    QPoint screenCentre;
    // The position is read while the dialog is shown and compared afterwards. A failing check
    // inside the lambda is recorded but returns from the lambda only, so the rest of the test
    // still runs.
    whileShown(*m_dialog, &m_main, [&] {
        centre = m_dialog->frameGeometry().center();
        screenCentre = m_dialog->screen()->availableGeometry().center();
        // A default button would be pressed by Enter anywhere in the dialog, while onlyOkAccepts()
        // wants Return in the file list to leave it open.
        QVERIFY(!ok()->isDefault());
    });
    QCOMPARE(centre, screenCentre);
}

void TestSelectVideoConfFile::opensFixedFolder() {
    whileShown(*m_dialog, &m_main, [&] {
        QCOMPARE(drv()->drive(), m_drives->root("A"));
        QCOMPARE(dir()->path(), m_fixed);
        QCOMPARE(fil()->path(), m_fixed);
        QCOMPARE(fil()->pattern(), QStringLiteral("*.ini"));
        QCOMPARE(itemTexts(*fil()), (QStringList{"rgt40.ini", "rgt40_ext.ini"}));
    });
    QVERIFY(m_boxes.boxes().isEmpty());
}

// The fixed folder given here does not exist, so the dialog falls back to the process's current
// folder, and the drive list has to follow it from A to B.
void TestSelectVideoConfFile::opensCurrentFolderWithoutFixedOne() {
    frmSelectVideoConfFile dialog(m_boxes, *m_drives, m_drives->root("A") + "/absent");
    whileShown(dialog, &m_main, [&] {
        QCOMPARE(dialog.findChild<DriveList*>("drvConfFile")->drive(), m_drives->root("B"));
        QCOMPARE(dialog.findChild<FolderList*>("dirConfFile")->path(), m_current);
        QCOMPARE(itemTexts(*dialog.findChild<FileList*>("filConfFile")), QStringList{"here.ini"});
    });
}

// Started from a folder that has since been removed, the process has no current folder: the dialog
// opens at "/" on the real file systems.
void TestSelectVideoConfFile::opensAtTopWithoutCurrentFolder() {
    {
        QTemporaryDir removed;
        QDir::setCurrent(removed.path());
    }
    // Checks the premise: the temporary folder was deleted at the end of its scope while still
    // current, which leaves Qt with an empty path. cleanup() gives the process a folder again.
    QCOMPARE(QDir::currentPath(), QString());
    frmSelectVideoConfFile dialog(m_boxes, systemDrives(), m_drives->root("A") + "/absent");
    whileShown(dialog, &m_main, [&] {
        QCOMPARE(dialog.findChild<DriveList*>("drvConfFile")->drive(), QStringLiteral("/"));
        QCOMPARE(dialog.findChild<FolderList*>("dirConfFile")->path(), QStringLiteral("/"));
        QCOMPARE(dialog.findChild<FileList*>("filConfFile")->path(), QStringLiteral("/"));
    });
    QVERIFY(m_boxes.boxes().isEmpty());
}

// The current folder's drive cannot be listed at the first opening, before the folder list has
// shown anything: one message, and both lists at "/".
void TestSelectVideoConfFile::startDriveNotReadyOnFirstOpening() {
    // With the fixed folder absent, the dialog turns to B:/work, which init() made current, and
    // that is the drive that fails.
    m_drives->setNotReady(m_drives->root("B"), ENOMEDIUM);
    frmSelectVideoConfFile dialog(m_boxes, *m_drives, m_drives->root("A") + "/absent");
    whileShown(dialog, &m_main, [&] {
        QCOMPARE(dialog.findChild<DriveList*>("drvConfFile")->drive(), QStringLiteral("/"));
        QCOMPARE(dialog.findChild<FolderList*>("dirConfFile")->path(), QStringLiteral("/"));
        QCOMPARE(dialog.findChild<FileList*>("filConfFile")->path(), QStringLiteral("/"));
    });
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOMEDIUM), "エラー", MessageIcon::Warning}}));
}

void TestSelectVideoConfFile::okWithoutFileKeepsDialogOpen() {
    bool stayedOpen = false;
    whileShown(*m_dialog, &m_main, [&] {
        QTest::mouseClick(ok(), Qt::LeftButton);
        // Read inside the lambda, because the dialog is no longer open once whileShown() returns.
        stayedOpen = m_dialog->isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_boxes.boxes(), (QList<RecordedBox>{{"ビデオ設定ファイルが選択されていません",
                                                   "エラー", MessageIcon::Warning}}));
    QCOMPARE(m_dialog->strVideoConfFilePath(), QString());
}

void TestSelectVideoConfFile::okTakesSelectedFile() {
    whileShown(*m_dialog, &m_main, [&] {
        // Picks the second of the two files, so a dialog that merely took the first entry would
        // fail.
        clickItem(fil(), "rgt40_ext.ini");
        QTest::mouseClick(ok(), Qt::LeftButton);
    });
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->strVideoConfFilePath(), m_fixed + "/rgt40_ext.ini");
    QVERIFY(m_boxes.boxes().isEmpty());
}

void TestSelectVideoConfFile::closeBox_data() {
    QTest::addColumn<bool>("chooseFirst");
    QTest::newRow("before any choice") << false;
    QTest::newRow("after a choice") << true;
}

// Closing must drop the selection made in that opening and keep the path from the last OK: empty
// in the first row, A's root.ini in the second. The second row also shows that reopening goes back
// to the fixed folder, not to the root where OK was pressed.
void TestSelectVideoConfFile::closeBox() {
    QFETCH(bool, chooseFirst);
    QString earlier;
    if (chooseFirst) {
        // The earlier choice is made in another folder: the root, opened from the path levels.
        whileShown(*m_dialog, &m_main, [&] {
            clickItem(dir(), "A", true);
            clickItem(fil(), "root.ini");
            QTest::mouseClick(ok(), Qt::LeftButton);
        });
        earlier = m_drives->root("A") + "/root.ini";
        QCOMPARE(m_dialog->strVideoConfFilePath(), earlier);
    }
    QString reopenedAt;
    whileShown(*m_dialog, &m_main, [&] {
        reopenedAt = dir()->path();
        clickItem(fil(), "rgt40.ini");
        m_dialog->close();
    });
    QCOMPARE(reopenedAt, m_fixed);
    QCOMPARE(m_dialog->strVideoConfFilePath(), earlier);
}

void TestSelectVideoConfFile::onlyOkAccepts() {
    bool stayedOpen = false;
    whileShown(*m_dialog, &m_main, [&] {
        clickItem(fil(), "rgt40.ini", true);
        QTest::keyClick(fil(), Qt::Key_Return);
        // QDialog rejects on Escape by default, so this holds only while the dialog keeps that key
        // from closing it.
        QTest::keyClick(fil(), Qt::Key_Escape);
        stayedOpen = m_dialog->isVisible();
        QCOMPARE(fil()->selectedFile(), QStringLiteral("rgt40.ini"));
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_dialog->strVideoConfFilePath(), QString());

    // The program may also set the value; the close box leaves it alone.
    m_dialog->strVideoConfFilePath(QStringLiteral("/given.ini"));
    whileShown(*m_dialog, &m_main, [] {});
    QCOMPARE(m_dialog->strVideoConfFilePath(), QStringLiteral("/given.ini"));
}

void TestSelectVideoConfFile::driveNotReady() {
    m_drives->setNotReady(m_drives->root("B"), ENOMEDIUM);
    whileShown(*m_dialog, &m_main, [&] {
        // The list holds A and then B, and starts on A, so one Down reaches B.
        QTest::keyClick(drv(), Qt::Key_Down);  // the user picks drive B
        QCOMPARE(drv()->drive(), m_drives->root("A"));
        // After the failure the folder list is at A's root, not back in the fixed folder, hence
        // root.ini alone in the file list.
        QCOMPARE(dir()->path(), m_drives->root("A"));
        QCOMPARE(fil()->path(), m_drives->root("A"));
        QCOMPARE(itemTexts(*fil()), QStringList{"root.ini"});
    });
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOMEDIUM), "エラー", MessageIcon::Warning}}));
}

// A file system mounted while the program runs shows at the next opening; one unmounted is gone.
void TestSelectVideoConfFile::drivesReadAtEachOpening() {
    QStringList before;
    whileShown(*m_dialog, &m_main, [&] { before = itemTexts(*drv()); });
    const QString stick = m_drives->mount("C");
    // B holds the process's current folder, but this dialog opens in the fixed folder on A, so the
    // second opening does not depend on B.
    m_drives->unmount("B");
    QStringList after;
    whileShown(*m_dialog, &m_main, [&] { after = itemTexts(*drv()); });
    QCOMPARE(before, (QStringList{m_drives->root("A"), m_drives->root("B")}));
    QCOMPARE(after, (QStringList{m_drives->root("A"), stick}));
}

// A folder removed after it was listed: opening it says why, and both lists stay where they were.
void TestSelectVideoConfFile::folderThatCannotBeListed() {
    const QString inner = m_drives->makeFolder("A", "TIRQ_YOL/Video_IniFiles/old");
    QStringList folders;
    QStringList files;
    whileShown(*m_dialog, &m_main, [&] {
        folders = itemTexts(*dir());
        files = itemTexts(*fil());
        // Removed only after the lists were filled, so "old" is still there to click. The later
        // comparison with the earlier texts expects it to stay listed even after the failed
        // opening.
        QVERIFY(QDir(inner).removeRecursively());
        clickItem(dir(), "old", true);
        QCOMPARE(dir()->path(), m_fixed);
        QCOMPARE(itemTexts(*dir()), folders);
        QCOMPARE(fil()->path(), m_fixed);
        QCOMPARE(itemTexts(*fil()), files);
    });
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOENT), "エラー", MessageIcon::Warning}}));
}

// The file chosen last time came from a share whose server has gone since: the next opening
// lists its own start folder without a look at the share, instead of holding the window.
void TestSelectVideoConfFile::lastOpeningsFolderWentAway() {
    const QString share = m_drives->makeFolder("A", "share");
    m_drives->makeFile("A", "share/line1.ini");
    // Moves the folder list to the share without picking a file; closing there makes the share the
    // folder of the last opening.
    whileShown(*m_dialog, &m_main, [&] { dir()->setPath(share); });
    // Set up only after the first opening has listed the share. Being a local, it is gone before
    // cleanup() destroys the dialog.
    UnansweredShare gone(share);
    // A machine where the silent share cannot be set up skips the test with the reason instead of
    // failing.
    if (!gone.why().isEmpty())
        QSKIP(qPrintable(gone.why()));
    QString shownFolder;
    QVERIFY2(returnsWhileShareWaits(
                 gone, std::chrono::seconds(3),
                 [&] { whileShown(*m_dialog, &m_main, [&] { shownFolder = fil()->path(); }); }),
             "the dialog waited for the folder of its last opening");
    QCOMPARE(shownFolder, m_fixed);
}

// The start folder is a drive's root, where the last opening ended too: the next opening lists
// its files afresh, and the file chosen then is chosen no longer.
void TestSelectVideoConfFile::startAtADrivesRootListedAfresh() {
    frmSelectVideoConfFile dialog(m_boxes, *m_drives, m_drives->root("A"));
    // The same dialog object is opened twice, so this pointer holds for both openings.
    FileList* list = dialog.findChild<FileList*>("filConfFile");
    whileShown(dialog, &m_main, [&] {
        clickItem(list, "root.ini");
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    // Added between the openings while the path stays the same. A list that ignored being set to
    // its present path would still show root.ini alone, with its selection kept.
    m_drives->makeFile("A", "added.ini");
    QStringList shown;
    QString selected;
    whileShown(dialog, &m_main, [&] {
        shown = itemTexts(*list);
        selected = list->selectedFile();
    });
    QCOMPARE(shown, (QStringList{"added.ini", "root.ini"}));
    QCOMPARE(selected, QString());
}

// Creates the QApplication before the test object, whose QWidget member m_main cannot be
// constructed without one.
QTEST_MAIN(TestSelectVideoConfFile)
#include "tst_selectvideoconffile.moc"
