// File list: patterns, listing a folder, selection and the click signal.
#include "FileList.h"
#include "ListTexts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Checks which names a FileList shows for a pattern, and how clicks and keys change its selection
// and emit fileClicked. Before each test, init() builds a fresh folder and a fresh list, so no
// selection or pattern carries over. Tests then set the path, and those that send mouse or key
// events call showList() first. The expected texts and counts all rest on the names created in
// init().
class TestFileList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void patterns_data();
    void patterns();
    void patternAppliesAtOnce();
    void newFolderClearsSelection();
    void clickSelectsAndSignals();
    void keysSelectAndSignal();
    void firstArrowSelectsTheFocusedFile_data();
    void firstArrowSelectsTheFocusedFile();

private:
    void showList();
    QPoint centreOf(const QString& name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileList> m_list;
};

void TestFileList::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The names cover mixed case, no dot, a suffix in mid-name and a hidden file; changing them
    // changes the expected lists and the count of 5 below.
    const QStringList files{"b.ini", "A.INI", "c.bmp", "README", "d.ini.bak", ".hidden.ini"};
    for (const QString& name : files) {
        QFile(m_dir->filePath(name)).open(QIODevice::WriteOnly);
    }
    // A folder whose name matches "*.ini" shows that only files are listed.
    QDir(m_dir->path()).mkdir(QStringLiteral("folder.ini"));
    m_list = std::make_unique<FileList>();
}

void TestFileList::showList() {
    m_list->resize(300, 400);
    m_list->show();
    // Item positions and input events need a laid-out window on screen, so this waits until it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
}

// The name must be listed already, since first() needs a non-empty result. The point is in
// viewport coordinates, which is why clicks go to viewport().
QPoint TestFileList::centreOf(const QString& name) const {
    return m_list->visualItemRect(m_list->findItems(name, Qt::MatchExactly).first()).center();
}

void TestFileList::patterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("listed");
    // "d.ini.bak" is missing because the pattern has to match the whole name; "A.INI" comes first
    // as sorting ignores case.
    QTest::newRow("settings files, any case") << "*.ini" << QStringList{"A.INI", "b.ini"};
    // "*.*" also takes README, which has no dot, but leaves out ".hidden.ini".
    QTest::newRow("every file, also without a dot")
        << "*.*" << QStringList{"A.INI", "b.ini", "c.bmp", "d.ini.bak", "README"};
    QTest::newRow("images") << "*.bmp" << QStringList{"c.bmp"};
    // A semicolon separates patterns, and the matches form one sorted list: c.bmp comes last
    // although its pattern is first.
    QTest::newRow("several") << "*.bmp;*.ini" << QStringList{"A.INI", "b.ini", "c.bmp"};
    QTest::newRow("nothing matches") << "*.png" << QStringList{};
}

void TestFileList::patterns() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, listed);
    m_list->setPattern(pattern);
    m_list->setPath(m_dir->path());
    QCOMPARE(m_list->pattern(), pattern);
    QCOMPARE(m_list->path(), m_dir->path());
    QCOMPARE(itemTexts(*m_list), listed);
}

void TestFileList::patternAppliesAtOnce() {
    m_list->setPath(m_dir->path());
    QCOMPARE(m_list->pattern(), QStringLiteral("*.*"));
    // Six files were created and the hidden one is not listed, which leaves 5; the folder does not
    // count.
    QCOMPARE(m_list->count(), 5);
    m_list->setPattern(QStringLiteral("*.bmp"));
    QCOMPARE(itemTexts(*m_list), QStringList{"c.bmp"});
}

void TestFileList::newFolderClearsSelection() {
    m_list->setPath(m_dir->path());
    QCOMPARE(m_list->selectedFile(), QString());
    m_list->item(0)->setSelected(true);
    QCOMPARE(m_list->selectedFile(), QStringLiteral("A.INI"));
    // Setting the same path again is enough to drop the selection.
    m_list->setPath(m_dir->path());
    QCOMPARE(m_list->selectedFile(), QString());
}

void TestFileList::clickSelectsAndSignals() {
    m_list->setPath(m_dir->path());
    showList();
    QSignalSpy clicked(m_list.get(), &FileList::fileClicked);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, centreOf(QStringLiteral("c.bmp")));
    QCOMPARE(m_list->selectedFile(), QStringLiteral("c.bmp"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("c.bmp"));
}

void TestFileList::keysSelectAndSignal() {
    m_list->setPath(m_dir->path());
    showList();
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, centreOf(QStringLiteral("A.INI")));
    // The spy is created after the click, so the count of 1 below belongs to the key press alone.
    QSignalSpy clicked(m_list.get(), &FileList::fileClicked);
    QTest::keyClick(m_list.get(), Qt::Key_Down);
    QCOMPARE(m_list->selectedFile(), QStringLiteral("b.ini"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("b.ini"));
}

void TestFileList::firstArrowSelectsTheFocusedFile_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("selected");
    QTest::newRow("down") << int(Qt::Key_Down) << "*.*"
                          << "A.INI";
    QTest::newRow("up") << int(Qt::Key_Up) << "*.*"
                        << "A.INI";
    QTest::newRow("down, the only file") << int(Qt::Key_Down) << "*.bmp"
                                         << "c.bmp";
    // Only the arrows stop at the focused file: End goes on to README, the last of the five.
    QTest::newRow("end still moves") << int(Qt::Key_End) << "*.*"
                                     << "README";
}

// Tabbing into the list puts the focus frame on the first file without selecting it; the first
// arrow press selects that file, rather than the one after it or, for a single file, nothing.
void TestFileList::firstArrowSelectsTheFocusedFile() {
    QFETCH(int, key);
    QFETCH(QString, pattern);
    QFETCH(QString, selected);
    m_list->setPattern(pattern);
    m_list->setPath(m_dir->path());
    showList();
    m_list->setFocus();
    // The case under test is a current item that is not selected; both checks make sure the key
    // press starts from there.
    QVERIFY(m_list->currentItem() != nullptr);
    QCOMPARE(m_list->selectedFile(), QString());
    QSignalSpy clicked(m_list.get(), &FileList::fileClicked);
    QTest::keyClick(m_list.get(), Qt::Key(key));
    QCOMPARE(m_list->selectedFile(), selected);
    // One key press must give exactly one signal, even where the current item stays the same.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), selected);
}

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
