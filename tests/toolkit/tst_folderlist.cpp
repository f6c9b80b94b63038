// Folder list: path levels and subfolders, opening by double-click or Enter, unlistable folders.
#include "FolderList.h"
#include "ListTexts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <cerrno>

namespace {

// Runs FolderList against a real directory tree, which init() builds anew for each test, and
// drives it with setPath() or with the mouse and key events a user would cause. Tests that send
// such events list m_top first and then call showList(), because click positions come from the
// rows as laid out. Signal spies watch whether a step announced a change or a failure. Rows are
// looked up by their text each time, since opening a folder rebuilds the list and its items.
QListWidgetItem* itemNamed(const QListWidget& list, const QString& text) {
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class TestFolderList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsPathLevelsThenSubfolders();
    void signalsOnlyRealChanges();
    void unlistableFolderKeepsList_data();
    void unlistableFolderKeepsList();
    void doubleClickOpens();
    void openingUnlistableFolderSignals_data();
    void openingUnlistableFolderSignals();
    void singleClickOnlyHighlights();
    void enterOpensHighlighted();

private:
    void showList();
    void click(QListWidgetItem* item, bool twice);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FolderList> m_list;
    QString m_top;  // <temp>/top with subfolders "alpha" and "Zeta"
};

void TestFolderList::init() {
    // Replacing the pointer also removes the previous test's tree, as QTemporaryDir deletes its
    // directory when destroyed.
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function itself.
    QVERIFY(m_dir->isValid());
    m_top = m_dir->filePath(QStringLiteral("top"));
    // The mixed case matters: a case-sensitive sort would put "Zeta" before "alpha". "inner" gives
    // doubleClickOpens() something to find one level down.
    QDir().mkpath(m_top + QStringLiteral("/Zeta/inner"));
    QDir().mkpath(m_top + QStringLiteral("/alpha"));
    // Neither the hidden folder nor the file below may turn up as a row; the exact comparison in
    // showsPathLevelsThenSubfolders() would fail on either.
    QDir().mkpath(m_top + QStringLiteral("/.hidden"));
    QFile(m_top + QStringLiteral("/file.txt")).open(QIODevice::WriteOnly);
    m_list = std::make_unique<FolderList>();
}

void TestFolderList::showList() {
    m_list->resize(300, 600);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
}

void TestFolderList::click(QListWidgetItem* item, bool twice) {
    const QPoint at = m_list->visualItemRect(item).center();
    // visualItemRect() gives viewport coordinates, so the events go to the viewport and not to the
    // list widget around it.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // The second press of a double-click arrives as a double-click event.
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, at);
    }
}

void TestFolderList::showsPathLevelsThenSubfolders() {
    // The trailing slash must be gone from path(), or the same folder would count as two different
    // ones.
    QCOMPARE(m_list->setPath(m_top + QStringLiteral("/")), 0);
    QCOMPARE(m_list->path(), m_top);

    // For a top folder at /tmp/x/top the rows are "/", "tmp", "x", "top", "alpha", "Zeta".
    QStringList expected{QStringLiteral("/")};
    expected += m_top.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    expected += {QStringLiteral("alpha"), QStringLiteral("Zeta")};
    QCOMPARE(itemTexts(*m_list), expected);
    // The current folder is the highlighted one; subfolders follow it.
    QCOMPARE(m_list->currentItem()->text(), QStringLiteral("top"));
}

void TestFolderList::signalsOnlyRealChanges() {
    QSignalSpy changed(m_list.get(), &FolderList::pathChanged);
    QCOMPARE(m_list->setPath(m_top), 0);
    QCOMPARE(changed.count(), 1);
    // takeFirst() also empties the spy, so the count after the second setPath() starts from zero.
    QCOMPARE(changed.takeFirst().at(0).toString(), m_top);

    // Setting the same folder again lists it afresh without announcing a change.
    QDir().mkdir(m_top + QStringLiteral("/beta"));
    QCOMPARE(m_list->setPath(m_top), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(itemNamed(*m_list, QStringLiteral("beta")) != nullptr);
}

void TestFolderList::unlistableFolderKeepsList_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "top/none" << ENOENT;
    QTest::newRow("a file") << "top/file.txt" << ENOTDIR;
}

void TestFolderList::unlistableFolderKeepsList() {
    QFETCH(QString, relative);
    QFETCH(int, error);
    // A good folder is listed before the spy exists, so its own pathChanged is not counted below.
    QCOMPARE(m_list->setPath(m_top), 0);
    const QStringList before = itemTexts(*m_list);
    QSignalSpy changed(m_list.get(), &FolderList::pathChanged);

    // For a call from the program the reason comes back as the return value.
    QCOMPARE(m_list->setPath(m_dir->filePath(relative)), error);
    QCOMPARE(m_list->path(), m_top);
    QCOMPARE(itemTexts(*m_list), before);
    QCOMPARE(changed.count(), 0);
}

void TestFolderList::doubleClickOpens() {
    QCOMPARE(m_list->setPath(m_top), 0);
    showList();
    QSignalSpy changed(m_list.get(), &FolderList::pathChanged);

    click(itemNamed(*m_list, QStringLiteral("Zeta")), true);
    QCOMPARE(m_list->path(), m_top + QStringLiteral("/Zeta"));
    QVERIFY(itemNamed(*m_list, QStringLiteral("inner")) != nullptr);

    // A level of the path above opens that parent folder.
    click(itemNamed(*m_list, QStringLiteral("top")), true);
    QCOMPARE(m_list->path(), m_top);
    // One change for going down to "Zeta" and one for coming back up to "top".
    QCOMPARE(changed.count(), 2);
}

void TestFolderList::openingUnlistableFolderSignals_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("error");
    QTest::newRow("removed since it was listed") << "remove" << ENOENT;
    QTest::newRow("replaced by a file") << "file" << ENOTDIR;
    QTest::newRow("not readable") << "no access" << EACCES;
}

// The folder the user opens can no longer be listed: the list says why and stays as it was.
void TestFolderList::openingUnlistableFolderSignals() {
    QFETCH(QString, change);
    QFETCH(int, error);
    // Permission bits do not stop root from reading a folder, so this row could not produce
    // EACCES.
    if (change == "no access" && ::geteuid() == 0)
        QSKIP("root may list any folder");
    QCOMPARE(m_list->setPath(m_top), 0);
    showList();
    const QString alpha = m_top + QStringLiteral("/alpha");
    if (change == "no access") {
        // Without the read bit the folder still exists but its entries cannot be read. The change
        // comes after setPath(), so the row for "alpha" is still there to be clicked.
        QVERIFY(QFile::setPermissions(alpha, QFileDevice::WriteOwner));
    } else {
        QVERIFY(QDir(alpha).removeRecursively());
        if (change == "file")
            QVERIFY(QFile(alpha).open(QIODevice::WriteOnly));
    }
    // Taken after the change on disk: the list is expected to keep showing "alpha" although the
    // folder is gone or replaced.
    const QStringList before = itemTexts(*m_list);
    QSignalSpy failed(m_list.get(), &FolderList::openFailed);
    QSignalSpy changed(m_list.get(), &FolderList::pathChanged);

    click(itemNamed(*m_list, QStringLiteral("alpha")), true);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), error);
    QCOMPARE(m_list->path(), m_top);
    QCOMPARE(itemTexts(*m_list), before);
    QCOMPARE(changed.count(), 0);
    // Gives the owner full access again so that the temporary directory can be cleaned up. Where
    // "alpha" was removed there is nothing to change, and the result is ignored.
    QFile::setPermissions(alpha,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFolderList::singleClickOnlyHighlights() {
    QCOMPARE(m_list->setPath(m_top), 0);
    showList();
    QSignalSpy changed(m_list.get(), &FolderList::pathChanged);

    click(itemNamed(*m_list, QStringLiteral("alpha")), false);
    QCOMPARE(m_list->currentItem()->text(), QStringLiteral("alpha"));
    QCOMPARE(m_list->path(), m_top);
    QCOMPARE(changed.count(), 0);
}

void TestFolderList::enterOpensHighlighted() {
    QCOMPARE(m_list->setPath(m_top), 0);
    showList();
    // setPath() leaves the highlight on "top"; Enter there would only list the same folder again.
    m_list->setCurrentItem(itemNamed(*m_list, QStringLiteral("alpha")));
    QTest::keyClick(m_list.get(), Qt::Key_Return);
    QCOMPARE(m_list->path(), m_top + QStringLiteral("/alpha"));
}

QTEST_MAIN(TestFolderList)
#include "tst_folderlist.moc"
