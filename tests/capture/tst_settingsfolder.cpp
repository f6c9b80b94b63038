// The settings-file dialog's fixed folder: the one installed beside the program, else the built-in
// one.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "SettingsFolder.h"
#include "TestFiles.h"

namespace {

// Taken from the program's folder: usr/bin plus this path leads to
// usr/share/yolsample/Video_IniFiles.
const QString fromProgram = QStringLiteral("../share/yolsample/Video_IniFiles");
// The test does not create this folder, so the rows that expect it show that it is returned
// without having to exist.
const QString builtIn = QStringLiteral("/built/in/Video_IniFiles");

}  // namespace

// Each row lays out a small tree in a temporary folder and asks fixedSettingsFolder() which folder
// a program placed there would use.
class TestSettingsFolder : public QObject {
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
};

void TestSettingsFolder::folder_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");  // relative to the temporary root, or the built-in one

    QTest::newRow("installed program")
        << QStringList{"usr/bin", "usr/share/yolsample/Video_IniFiles"} << QStringList{}
        << "usr/bin"
        << "usr/share/yolsample/Video_IniFiles";
    QTest::newRow("program folder with a trailing slash")
        << QStringList{"usr/bin", "usr/share/yolsample/Video_IniFiles"} << QStringList{}
        << "usr/bin/"
        << "usr/share/yolsample/Video_IniFiles";
    QTest::newRow("build folder: nothing installed beside it")
        << QStringList{"repo/build", "repo/settings"} << QStringList{} << "repo/build" << builtIn;
    // The parent folder alone is not enough; Video_IniFiles itself has to be there.
    QTest::newRow("installed share folder without the settings")
        << QStringList{"usr/bin", "usr/share/yolsample"} << QStringList{} << "usr/bin" << builtIn;
    QTest::newRow("a file where the folder belongs")
        << QStringList{"usr/bin", "usr/share/yolsample"}
        << QStringList{"usr/share/yolsample/Video_IniFiles"} << "usr/bin" << builtIn;
}

void TestSettingsFolder::folder() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    // Comes after the folders, since a file needs its parent. The isFile() check makes sure the
    // row really has a file under that name.
    for (const QString& file : files)
        QVERIFY(QFileInfo(writeTextFile(root, file, "not a folder")).isFile());

    const QString found = fixedSettingsFolder(root.filePath(program), fromProgram, builtIn);
    // The paths are compared as text, so a result that still contained ".." or a doubled slash
    // would fail. The built-in path is absolute and must not be put under the temporary root.
    QCOMPARE(found, expected == builtIn ? builtIn : root.filePath(expected));
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSettingsFolder)
#include "tst_settingsfolder.moc"
