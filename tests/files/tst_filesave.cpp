// Save-file dialog: window, keys and focus, where it opens, the path rules, Cancel, bad drives.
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
#include "frmFileSave.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>

namespace {

// The dialog's controls, found by name as a user would find them by place.
struct Controls {
    // findChild needs both the type and the name to match and gives null otherwise; window()
    // checks all six, the other tests use them directly. The pointers belong to the dialog, so a
    // Controls may be kept over several showings but not beyond the dialog's life.
    explicit Controls(const QWidget& d)
        : drv(d.findChild<DriveList*>("drvFile")),
          dir(d.findChild<FolderList*>("dirFile")),
          fil(d.findChild<FileList*>("filFile")),
          txt(d.findChild<QLineEdit*>("txtFilename")),
          ok(d.findChild<QPushButton*>("cmdOK")),
          cancel(d.findChild<QPushButton*>("cmdCancel")) {}

    DriveList* drv;
    FolderList* dir;
    FileList* fil;
    QLineEdit* txt;
    QPushButton* ok;
    QPushButton* cancel;
};

}  // namespace

// init() builds new drives and a new dialog before each test and each row. Most tests hand
// whileShown a function that acts as the user while the dialog is up, and look at the answer and
// the recorded boxes afterwards. A check that fails inside such a function leaves only that
// function, so many values are carried out and compared outside.
class TestFileSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void window();
    void sizableWithFixedControls();
    void eachShowingAtItsOwnSize_data();
    void eachShowingAtItsOwnSize();
    void focusAndTabOrder();
    void keys_data();
    void keys();
    void properties();
    void opensInProgramFolderEveryTime();
    void pathRules_data();
    void pathRules();
    void rootGetsNoSecondSeparator();
    void onlyOpenedFolderCounts_data();
    void onlyOpenedFolderCounts();
    void clickingFileSetsName();
    void emptyNameMessage();
    void emptyPathAfterEarlierOk_data();
    void emptyPathAfterEarlierOk();
    void driveNotReady();
    void drivesReadAtEachOpening();
    void folderThatCannotBeListed();
    void lastShowingsFolderWentAway();
    void programFolderAtADrivesRootListedAfresh();
    void programDriveNotReadyOnFirstOpening();

private:
    // Types name, presses OK and returns the answer.
    QString answer(frmFileSave& dialog, const QString& name);

    // Members are destroyed in reverse order, so at the end the dialog goes before the drives and
    // the boxes it was given.
    std::unique_ptr<FakeDrives> m_drives;
    // Lives through the whole run, so init() has to clear what earlier tests recorded.
    RecordingMessageBoxes m_boxes;
    QString m_program;  // A:/prog, holding old.bmp, notes.txt and the folders sub and my.dir
    QWidget m_main;
    std::unique_ptr<frmFileSave> m_dialog;
};

void TestFileSave::init() {
    m_drives = std::make_unique<FakeDrives>();
    // A failure here keeps the test itself from running on drives that aren't there.
    QVERIFY(m_drives->isValid());
    // The path rules look for a dot anywhere, so the fake drives must not bring one.
    QVERIFY(!m_drives->root("A").contains('.'));
    m_program = m_drives->makeFolder("A", "prog");
    m_drives->makeFile("A", "prog/old.bmp");
    m_drives->makeFile("A", "prog/notes.txt");
    m_drives->makeFolder("A", "prog/sub");
    m_drives->makeFolder("A", "prog/my.dir");
    // Lies at the root and not in prog, so seeing it proves that the root is what the list shows.
    m_drives->makeFile("A", "top.bmp");
    m_boxes.clear();
    m_main.show();
    m_dialog = std::make_unique<frmFileSave>(m_boxes, *m_drives, m_program);
    m_dialog->strDefaultExtension("bmp");
}

// The keys are added to whatever the box holds, so this relies on the box being empty at each
// opening. The name must not be empty, or OK would only bring up the message. The path is read
// after the dialog has closed.
QString TestFileSave::answer(frmFileSave& dialog, const QString& name) {
    whileShown(dialog, &m_main, [&] {
        const Controls c(dialog);
        QTest::keyClicks(c.txt, name);
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    return dialog.strFilePath();
}

void TestFileSave::window() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("ファイル保存"));
    // At 15 twips per pixel this is 468 x 234; the scale is taken from the widget, so the check
    // also holds at others.
    QCOMPARE(m_dialog->size(), twipsToPixels(7020, 3510, twipsPerPixel(m_dialog.get())));
    QVERIFY(m_dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(m_dialog->windowFlags() & Qt::WindowCloseButtonHint);
    const QStringList captions{m_dialog->findChild<QLabel*>("Label1")->text(),
                               m_dialog->findChild<QLabel*>("Label2")->text(),
                               m_dialog->findChild<QLabel*>("Label3")->text()};
    // The extra parentheses are for the preprocessor, which doesn't group by braces and would take
    // the commas in the list for further macro arguments.
    QCOMPARE(captions, (QStringList{"保存ファイル名", "ドライブ", "フォルダ"}));
    const Controls c(*m_dialog);
    // Checked before the first use, so a renamed control fails here and doesn't crash below.
    QVERIFY(c.drv && c.dir && c.fil && c.txt && c.ok && c.cancel);
    QCOMPARE(c.ok->text(), QStringLiteral("OK"));
    QCOMPARE(c.cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(c.txt->text(), QString());
    QCOMPARE(c.fil->geometry(), twipsToPixels(3600, 1080, 3375, 1890, twipsPerPixel(c.fil)));
}

void TestFileSave::sizableWithFixedControls() {
    QList<QRect> before;
    QList<QRect> after;
    whileShown(*m_dialog, &m_main, [&] {
        // Only the dialog's own children: the inner parts of the lists are theirs to arrange.
        for (const QWidget* w : m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            before.append(w->geometry());
        }
        const QSize larger = m_dialog->size() * 2;
        m_dialog->resize(larger);
        QCOMPARE(m_dialog->size(), larger);
        for (const QWidget* w : m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            after.append(w->geometry());
        }
    });
    // Two empty lists would be equal, and the comparison below would pass without having looked at
    // anything.
    QVERIFY(!before.isEmpty());
    QCOMPARE(after, before);
}

void TestFileSave::eachShowingAtItsOwnSize_data() {
    QTest::addColumn<bool>("maximized");
    QTest::newRow("resized") << false;
    QTest::newRow("maximised") << true;
}

// A size the user gave the window is not kept, nor its maximised state, in which the fixed
// controls would sit in one corner of the screen: the next showing opens at the client size again.
void TestFileSave::eachShowingAtItsOwnSize() {
    QFETCH(bool, maximized);
    const QSize own = twipsToPixels(7020, 3510, twipsPerPixel(m_dialog.get()));
    QSize changed;
    whileShown(*m_dialog, &m_main, [&] {
        if (maximized)
            m_dialog->setWindowState(Qt::WindowMaximized);
        else
            m_dialog->resize(own + QSize(150, 90));
        // The window system may answer later, maximising above all, so the size is polled. It must
        // really have changed, or the second showing would prove nothing.
        QTRY_VERIFY(m_dialog->size() != own);
        changed = m_dialog->size();
    });
    QSize reopened;
    Qt::WindowStates state;
    whileShown(*m_dialog, &m_main, [&] {
        // Read as soon as the function runs in the second showing, before anything else touches
        // the window.
        reopened = m_dialog->size();
        state = m_dialog->windowState();
    });
    // Only the resized row has a size known beforehand; the maximised one depends on the screen.
    if (!maximized)
        QCOMPARE(changed, own + QSize(150, 90));
    QCOMPARE(state, Qt::WindowNoState);
    QCOMPARE(reopened, own);
}

void TestFileSave::focusAndTabOrder() {
    QStringList order;
    // Starts as the failing value, so the test can't pass if the function below is not run.
    bool anyDefault = true;
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        anyDefault = c.ok->isDefault() || c.cancel->isDefault();
        // Six controls and one more turn, to see Tab come back to the first.
        for (int i = 0; i < 7; ++i) {
            // Asks the dialog for its focus widget, which it knows even when the window is not the
            // active one.
            QWidget* focused = m_dialog->focusWidget();
            order.append(focused != nullptr ? focused->objectName() : QString());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
    });
    // With a default button, Enter in the name box would press it; keys() checks the same from the
    // user's side.
    QVERIFY(!anyDefault);
    QCOMPARE(order, (QStringList{"cmdCancel", "cmdOK", "filFile", "dirFile", "drvFile",
                                 "txtFilename", "cmdCancel"}));
}

// The column closes says whether the key ends the dialog, path what it then answers, counted from
// the root of drive A; an empty path means an empty answer. A key closes it only by pressing the
// button that has the focus.
void TestFileSave::keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("path");
    QTest::newRow("Enter in the name box") << "txtFilename" << int(Qt::Key_Return) << false << "";
    QTest::newRow("Enter in the file list") << "filFile" << int(Qt::Key_Return) << false << "";
    // A plain QDialog is rejected by Esc; this one has to stay open, even with the focus on
    // Cancel.
    QTest::newRow("Esc") << "txtFilename" << int(Qt::Key_Escape) << false << "";
    QTest::newRow("Esc on Cancel") << "cmdCancel" << int(Qt::Key_Escape) << false << "";
    QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << true << "prog/x.bmp";
    // Uses the keypad's Enter, where the other rows use Return.
    QTest::newRow("Enter on Cancel") << "cmdCancel" << int(Qt::Key_Enter) << true << "";
}

void TestFileSave::keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(QString, path);
    bool closed = false;
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        // A name is there, so an Enter that reached OK by mistake would close the dialog and be
        // noticed, not stop at the message about an empty name.
        c.txt->setText(QStringLiteral("x"));
        auto* target = m_dialog->findChild<QWidget*>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Read while the function still runs, since a dialog that stayed open is gone too once
        // whileShown has returned.
        closed = !m_dialog->isVisible();
    });
    QCOMPARE(closed, closes);
    // With the dialog still open there is no answer to compare.
    if (closes) {
        QCOMPARE(m_dialog->strFilePath(),
                 path.isEmpty() ? QString() : m_drives->root("A") + '/' + path);
    }
}

void TestFileSave::properties() {
    const Controls c(*m_dialog);
    QCOMPARE(c.fil->pattern(), QStringLiteral("*.*"));
    QCOMPARE(m_dialog->strFilePath(), QString());
    // The pattern reaches the file list at once, before the dialog is shown.
    m_dialog->strPattern(QStringLiteral("*.bmp"));
    QCOMPARE(c.fil->pattern(), QStringLiteral("*.bmp"));
    QStringList listed;
    whileShown(*m_dialog, &m_main, [&] { listed = itemTexts(*c.fil); });
    // notes.txt is left out by the pattern, and the folders sub and my.dir don't belong in a list
    // of files.
    QCOMPARE(listed, QStringList{"old.bmp"});
}

void TestFileSave::opensInProgramFolderEveryTime() {
    // Taken once for both showings: the controls are made with the dialog, not at each opening.
    const Controls c(*m_dialog);
    QSignalSpy folders(c.dir, &FolderList::pathChanged);
    whileShown(*m_dialog, &m_main, [&] {
        QCOMPARE(c.drv->drive(), m_drives->root("A"));
        QCOMPARE(c.dir->path(), m_program);
        QCOMPARE(c.fil->path(), m_program);
        // Leave it elsewhere, with a name typed, on another drive.
        c.txt->setText(QStringLiteral("left"));
        // Changing the drive takes the folder list along to that drive's root, so the second
        // opening has to put drive, folder and name right again.
        c.drv->setDrive(m_drives->root("B"));
    });
    QCOMPARE(c.dir->path(), m_drives->root("B"));
    // Drops the changes of the first showing, so that the count below covers only the second
    // opening.
    folders.clear();
    whileShown(*m_dialog, &m_main, [&] {
        QCOMPARE(c.drv->drive(), m_drives->root("A"));
        QCOMPARE(c.dir->path(), m_program);
        QCOMPARE(c.txt->text(), QString());
    });
    // The way in goes through the root of the program's drive.
    QCOMPARE(folders.count(), 2);
    // An entry of the spy is the argument list of one signal; its first argument is the new path.
    QCOMPARE(folders.at(0).at(0).toString(), m_drives->root("A"));
    QCOMPARE(folders.at(1).at(0).toString(), m_program);
}

// The answer is folder, separator and name, and then a dot and the default extension if there is
// no dot anywhere in that whole path. The folder and path columns are relative to the root of
// drive A.
void TestFileSave::pathRules_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("path");
    QTest::newRow("default extension added") << "prog"
                                             << "ch1"
                                             << "bmp"
                                             << "prog/ch1.bmp";
    QTest::newRow("typed extension kept") << "prog"
                                          << "ch1.png"
                                          << "bmp"
                                          << "prog/ch1.png";
    QTest::newRow("dot at the end kept") << "prog"
                                         << "ch1."
                                         << "bmp"
                                         << "prog/ch1.";
    // The dot in my.dir is enough: the test for a dot sees the folder as well as the name, so ch1
    // stays without an extension.
    QTest::newRow("dotted folder suppresses it") << "prog/my.dir"
                                                 << "ch1"
                                                 << "bmp"
                                                 << "prog/my.dir/ch1";
    // The dot is added together with the extension, even if that is empty.
    QTest::newRow("empty extension leaves a dot") << "prog"
                                                  << "ch1"
                                                  << ""
                                                  << "prog/ch1.";
    QTest::newRow("name as typed") << "prog"
                                   << " ch 1"
                                   << "bmp"
                                   << "prog/ ch 1.bmp";
    // The folders in the name don't exist; they are joined to the path as text, and no message
    // appears.
    QTest::newRow("name not checked") << "prog"
                                      << "no/such/ch1"
                                      << "bmp"
                                      << "prog/no/such/ch1.bmp";
    QTest::newRow("at a drive root") << ""
                                     << "ch1"
                                     << "bmp"
                                     << "ch1.bmp";
}

void TestFileSave::pathRules() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, path);
    const QString root = m_drives->root("A");
    // Needs a dialog of its own, because the program's folder is handed over in the constructor.
    frmFileSave dialog(m_boxes, *m_drives, folder.isEmpty() ? root : root + '/' + folder);
    dialog.strDefaultExtension(extension);
    QCOMPARE(answer(dialog, name), root + '/' + path);
    QVERIFY(m_boxes.boxes().isEmpty());
}

void TestFileSave::rootGetsNoSecondSeparator() {
    // Uses the real root, the one folder whose path already ends in a separator. Joined like any
    // other it would give //ch1.bmp.
    frmFileSave dialog(m_boxes, systemDrives(), QStringLiteral("/"));
    dialog.strPattern(QStringLiteral("*.bmp"));
    dialog.strDefaultExtension(QStringLiteral("bmp"));
    QCOMPARE(answer(dialog, QStringLiteral("ch1")), QStringLiteral("/ch1.bmp"));
}

void TestFileSave::onlyOpenedFolderCounts_data() {
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("path");
    QTest::newRow("highlighted only") << false << "prog/ch1.bmp";
    QTest::newRow("opened") << true << "prog/sub/ch1.bmp";
}

// The folder that counts is the one the folder list has open. Clicking sub only highlights it and
// leaves prog open, so the file goes to prog; opening it moves the list there.
void TestFileSave::onlyOpenedFolderCounts() {
    QFETCH(bool, opened);
    QFETCH(QString, path);
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        clickItem(c.dir, "sub", opened);
        QTest::keyClicks(c.txt, "ch1");
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    QCOMPARE(m_dialog->strFilePath(), m_drives->root("A") + '/' + path);
}

void TestFileSave::clickingFileSetsName() {
    QString typed;
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        // Typed first, so the click has to replace the text, not add to it.
        QTest::keyClicks(c.txt, "replaced");
        clickItem(c.fil, "old.bmp");
        typed = c.txt->text();
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    QCOMPARE(typed, QStringLiteral("old.bmp"));
    // The name brings its own dot, so the default extension isn't added again.
    QCOMPARE(m_dialog->strFilePath(), m_program + "/old.bmp");
}

void TestFileSave::emptyNameMessage() {
    bool stayedOpen = false;
    whileShown(*m_dialog, &m_main, [&] {
        QTest::mouseClick(Controls(*m_dialog).ok, Qt::LeftButton);
        // Read before the function ends: the dialog must still be open after the message, so that
        // the user can enter a name.
        stayedOpen = m_dialog->isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(
        m_boxes.boxes(),
        (QList<RecordedBox>{{"ファイル名を入力してください", "エラー", MessageIcon::Warning}}));
}

void TestFileSave::emptyPathAfterEarlierOk_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestFileSave::emptyPathAfterEarlierOk() {
    QFETCH(bool, closeBox);
    // Leaves a path behind from a good answer. Without it, the empty path at the end would be what
    // a new dialog has anyway.
    QCOMPARE(answer(*m_dialog, QStringLiteral("ch1")), m_program + "/ch1.bmp");
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        // A typed name must not count either when the dialog is left without OK.
        QTest::keyClicks(c.txt, "ch2");
        if (closeBox) {
            m_dialog->close();
        } else {
            QTest::mouseClick(c.cancel, Qt::LeftButton);
        }
    });
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_dialog->strFilePath(), QString());
}

void TestFileSave::driveNotReady() {
    // ENOMEDIUM is the error of a drive without a medium; its text is what the message box must
    // show.
    m_drives->setNotReady(m_drives->root("B"), ENOMEDIUM);
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        // The list holds A and then B, so one step down chooses B.
        QTest::keyClick(c.drv, Qt::Key_Down);  // the user picks drive B
        QCOMPARE(c.drv->drive(), m_drives->root("A"));
        // All three lists end up at the root of A, not in prog where the dialog had opened: the
        // drive goes back, and the folder with it to that drive's root.
        QCOMPARE(c.dir->path(), m_drives->root("A"));
        QCOMPARE(c.fil->path(), m_drives->root("A"));
        // Beyond the path, the file list must really hold the root's files.
        QVERIFY(!c.fil->findItems("top.bmp", Qt::MatchExactly).isEmpty());
    });
    // Plain: no icon, no title of its own.
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOMEDIUM), QString(), MessageIcon::None}}));
}

// The program's drive cannot be listed when the dialog first opens, before its folder list has
// shown anything: one plain box, and both lists stay together at "/".
void TestFileSave::programDriveNotReadyOnFirstOpening() {
    // Set after init() has made the dialog but before it is first shown, so the failure comes from
    // the opening.
    m_drives->setNotReady(m_drives->root("A"), ENOMEDIUM);
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        QCOMPARE(c.drv->drive(), QStringLiteral("/"));
        QCOMPARE(c.dir->path(), QStringLiteral("/"));
        QCOMPARE(c.fil->path(), QStringLiteral("/"));
    });
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOMEDIUM), QString(), MessageIcon::None}}));
}

// A file system mounted while the program runs shows at the next opening; one unmounted is gone.
void TestFileSave::drivesReadAtEachOpening() {
    QStringList before;
    whileShown(*m_dialog, &m_main, [&] { before = itemTexts(*Controls(*m_dialog).drv); });
    // Both changes happen between two showings of the same dialog, so a list filled once in the
    // constructor would fail.
    const QString stick = m_drives->mount("C");
    m_drives->unmount("B");
    QStringList after;
    whileShown(*m_dialog, &m_main, [&] { after = itemTexts(*Controls(*m_dialog).drv); });
    QCOMPARE(before, (QStringList{m_drives->root("A"), m_drives->root("B")}));
    // B is gone and the new drive takes its place after A.
    QCOMPARE(after, (QStringList{m_drives->root("A"), stick}));
}

// A folder removed after it was listed: opening it says why in a plain box, and both lists stay
// where they were.
void TestFileSave::folderThatCannotBeListed() {
    bool stayed = false;
    whileShown(*m_dialog, &m_main, [&] {
        const Controls c(*m_dialog);
        // Removed only once the dialog is up, so the folder list still offers a folder that is no
        // longer there.
        QVERIFY(QDir(m_program + "/sub").removeRecursively());
        clickItem(c.dir, "sub", true);
        // The entry stays as well: a failed opening must leave the list as it was, not read it
        // again.
        stayed = c.dir->path() == m_program && c.fil->path() == m_program &&
                 !c.dir->findItems("sub", Qt::MatchExactly).isEmpty();
    });
    QVERIFY(stayed);
    QCOMPARE(m_boxes.boxes(),
             (QList<RecordedBox>{{errnoText(ENOENT), QString(), MessageIcon::None}}));
}

// The last page went to a share whose server has gone since: the next showing lists the
// program's folder without a look at the share, instead of holding the window.
void TestFileSave::lastShowingsFolderWentAway() {
    // Lies two levels below prog, so going back to prog is a real change of folder.
    const QString share = m_drives->makeFolder("A", "prog/sub/share");
    m_dialog->strPattern(QStringLiteral("*.bmp"));
    const Controls c(*m_dialog);
    // Ends this showing inside the share, which is then what both lists remember.
    whileShown(*m_dialog, &m_main, [&] { c.dir->setPath(share); });
    UnansweredShare gone(share);
    // Where the machine can't imitate such a share, the test is skipped with the reason and not
    // failed.
    if (!gone.why().isEmpty())
        QSKIP(qPrintable(gone.why()));
    QString shownFolder;
    QVERIFY2(returnsWhileShareWaits(gone, std::chrono::seconds(3),
                                    [&] {
                                        // Setting the pattern belongs to the timed part: the file
                                        // list still points at the share then, and reading it at
                                        // once for the new pattern would wait there.
                                        m_dialog->strPattern(QStringLiteral("*.bmp"));
                                        whileShown(*m_dialog, &m_main,
                                                   [&] { shownFolder = c.fil->path(); });
                                    }),
             "the dialog waited for the folder of its last showing");
    // Returning in time is not enough; the files shown must be those of the program's folder.
    QCOMPARE(shownFolder, m_program);
}

// The program's folder is a drive's root: each showing lists its files afresh.
void TestFileSave::programFolderAtADrivesRootListedAfresh() {
    frmFileSave dialog(m_boxes, *m_drives, m_drives->root("A"));
    dialog.strPattern(QStringLiteral("*.bmp"));
    const Controls c(dialog);
    QStringList shown;
    whileShown(dialog, &m_main, [&] { shown = itemTexts(*c.fil); });
    QCOMPARE(shown, QStringList{"top.bmp"});
    // Added between the showings. The folder is the same both times, so a list that reads only
    // when its path changes would still show top.bmp alone.
    m_drives->makeFile("A", "added.bmp");
    whileShown(dialog, &m_main, [&] { shown = itemTexts(*c.fil); });
    QCOMPARE(shown, (QStringList{"added.bmp", "top.bmp"}));
}

QTEST_MAIN(TestFileSave)
#include "tst_filesave.moc"
