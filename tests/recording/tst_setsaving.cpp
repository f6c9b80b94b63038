// Saving one set whole or not at all: four files on success; after a failure on the third file,
// none of the four created or replaced and no temporary file left, whichever step failed.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "AsNobody.h"
#include "ErrorCodes.h"
#include "SetSaving.h"
#include "YolError.h"

namespace {

std::array<QImage, yol::Channels> fourPages() {
    std::array<QImage, yol::Channels> pages;
    for (int k = 0; k < yol::Channels; ++k) {
        pages[k] = QImage(17, 9, QImage::Format_Grayscale8);
        pages[k].fill(uint(40 + k));
    }
    return pages;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// The folder's files and what each holds.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, bytesOf(QDir(folder).filePath(name)));
    return contents;
}

// The file system's steps, with the given step failing for the third channel's file; without
// links, as on a file system that has none, when `links` is false.
yol::SetSaveSteps failingThird(const QString& step, bool links) {
    yol::SetSaveSteps steps = yol::fileSystemSteps();
    if (!links)
        steps.link = [](const QString&, const QString&) { return false; };
    const auto third = [](const QString& path) { return path.contains(QLatin1String("_ch3.")); };
    if (step == QLatin1String("write")) {
        const auto write = steps.write;
        steps.write = [write, third](const QImage& page, const QString& path) {
            if (third(path))
                throw YolError(yol::err::FileWriteFailed);
            write(page, path);
        };
    } else if (step == QLatin1String("rename")) {
        const auto rename = steps.rename;
        steps.rename = [rename, third](const QString& from, const QString& to) {
            // Only the new file's move into place fails; putting an old one back works.
            if (third(to) && from.endsWith(QLatin1String(".bmp")) && from.contains("/."))
                return false;
            return rename(from, to);
        };
    }
    return steps;
}

}  // namespace

class TestSetSaving : public QObject {
    Q_OBJECT
private slots:
    void savesFourFiles_data();
    void savesFourFiles();
    void failureOnTheThirdFile_data();
    void failureOnTheThirdFile();
    void thirdNameHeldByAFolder();
    void readOnlyFileIsKept();
    void folderGoneGivesTheReason();
    void emptyPage();
};

void TestSetSaving::savesFourFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("png");
    QTest::addColumn<bool>("oldFiles");
    QTest::addColumn<bool>("links");
    QTest::newRow("BMP, new files") << "shot" << false << false << true;
    QTest::newRow("PNG, new files") << "shot" << true << false << true;
    QTest::newRow("BMP over old files") << "shot" << false << true << true;
    QTest::newRow("over old files, no links") << "shot" << false << true << false;
    QTest::newRow("percent signs in the name") << "lot%3 at 50%1" << false << true << true;
    // Files of 248 bytes, as long as a name may be but for 7: their hidden files are shortened.
    const QString longest = QString(80, QChar(0x753b));  // 画
    QTest::newRow("longest names, new files") << longest << false << false << true;
    QTest::newRow("longest names, over old files") << longest << false << true << true;
    QTest::newRow("longest names, over old files, no links") << longest << true << true << false;
}

void TestSetSaving::savesFourFiles() {
    QFETCH(QString, name);
    QFETCH(bool, png);
    QFETCH(bool, oldFiles);
    QFETCH(bool, links);
    QTemporaryDir dir;
    const yol::PageFormat format = png ? yol::PageFormat::Png : yol::PageFormat::Bmp;
    const QString base = dir.filePath(name);
    if (oldFiles)
        for (int k = 1; k <= 4; ++k)
            writeText(yol::savedSetPath(base, k, format), "old");
    yol::SetSaveSteps steps = yol::fileSystemSteps();
    if (!links)
        steps.link = [](const QString&, const QString&) { return false; };

    QVERIFY(!yol::saveSetWhole(fourPages(), base, format, steps));

    const QString ext = png ? "png" : "bmp";
    QStringList files;
    for (int k = 1; k <= 4; ++k)
        files << name + QStringLiteral("_ch") + QString::number(k) + u'.' + ext;
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    for (int k = 1; k <= 4; ++k) {
        const QImage back(yol::savedSetPath(base, k, format));
        QCOMPARE(back.size(), QSize(17, 9));
        QCOMPARE(qGray(back.pixel(16, 8)), 39 + k);
    }
}

void TestSetSaving::failureOnTheThirdFile_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("oldFiles");
    QTest::addColumn<bool>("links");
    QTest::newRow("write, new files") << "write" << false << true;
    QTest::newRow("write, over old files") << "write" << true << true;
    QTest::newRow("rename, new files") << "rename" << false << true;
    QTest::newRow("rename, over old files") << "rename" << true << true;
    QTest::newRow("rename, over old files, no links") << "rename" << true << false;
}

// The first two files were already in place when the third's move fails: they give way to the
// old files again, or go.
void TestSetSaving::failureOnTheThirdFile() {
    QFETCH(QString, step);
    QFETCH(bool, oldFiles);
    QFETCH(bool, links);
    QTemporaryDir dir;
    const QString base = dir.filePath("shot");
    if (oldFiles)
        for (int k = 1; k <= 4; ++k)
            writeText(yol::savedSetPath(base, k, yol::PageFormat::Bmp),
                      "old " + QByteArray::number(k));
    writeText(dir.filePath("other.bmp"), "other");
    const QMap<QString, QByteArray> before = folderContents(dir.path());

    const auto failure =
        yol::saveSetWhole(fourPages(), base, yol::PageFormat::Bmp, failingThird(step, links));

    QVERIFY(failure);
    QCOMPARE(failure->fileName, QStringLiteral("shot_ch3.bmp"));
    QCOMPARE(failure->code, yol::err::FileWriteFailed);
    QCOMPARE(folderContents(dir.path()), before);
}

void TestSetSaving::thirdNameHeldByAFolder() {
    QTemporaryDir dir;
    const QString base = dir.filePath("shot");
    QVERIFY(QDir().mkdir(yol::savedSetPath(base, 3, yol::PageFormat::Bmp)));
    writeText(yol::savedSetPath(base, 1, yol::PageFormat::Bmp), "old 1");

    const auto failure = yol::saveSetWhole(fourPages(), base, yol::PageFormat::Bmp);

    QVERIFY(failure);
    QCOMPARE(failure->fileName, QStringLiteral("shot_ch3.bmp"));
    QCOMPARE(failure->reason, QString::fromLocal8Bit(std::strerror(EISDIR)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shot_ch1.bmp"});
    QCOMPARE(bytesOf(yol::savedSetPath(base, 1, yol::PageFormat::Bmp)), QByteArray("old 1"));
}

// A set kept by making its files read-only, chosen again by mistake and confirmed in the dialog.
void TestSetSaving::readOnlyFileIsKept() {
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    const QString base = dir.filePath("shot");
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions writable =
        readable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    for (int k = 1; k <= 4; ++k) {
        const QString path = yol::savedSetPath(base, k, yol::PageFormat::Bmp);
        writeText(path, "old " + QByteArray::number(k));
        QVERIFY(QFile::setPermissions(path, k == 2 ? readable : writable));
    }
    const QMap<QString, QByteArray> before = folderContents(dir.path());

    const bool root = ::geteuid() == 0;
    if (root && !leaveRoot()) {
        backToRoot();
        QSKIP("root here has no ordinary user to save as");
    }
    const auto failure = yol::saveSetWhole(fourPages(), base, yol::PageFormat::Bmp);
    if (root)
        backToRoot();

    QVERIFY(failure);
    QCOMPARE(failure->fileName, QStringLiteral("shot_ch2.bmp"));
    QCOMPARE(failure->code, yol::err::FileWriteFailed);
    QCOMPARE(failure->reason, QStringLiteral("the file is read-only"));
    QCOMPARE(folderContents(dir.path()), before);
}

// The folder removed while the dialog was open: the first write says why, for the log line.
void TestSetSaving::folderGoneGivesTheReason() {
    QTemporaryDir dir;
    const auto failure =
        yol::saveSetWhole(fourPages(), dir.filePath("gone/shot"), yol::PageFormat::Bmp);
    QVERIFY(failure);
    QCOMPARE(failure->fileName, QStringLiteral("shot_ch1.bmp"));
    QCOMPARE(failure->reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// Before any capture the panes show nothing: the first file fails with the empty page's code.
void TestSetSaving::emptyPage() {
    QTemporaryDir dir;
    const auto failure = yol::saveSetWhole({}, dir.filePath("shot"), yol::PageFormat::Bmp);
    QVERIFY(failure);
    QCOMPARE(failure->fileName, QStringLiteral("shot_ch1.bmp"));
    QCOMPARE(failure->code, yol::err::PageEmpty);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestSetSaving)
#include "tst_setsaving.moc"
