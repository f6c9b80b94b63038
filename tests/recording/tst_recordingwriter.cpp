// The recording's page files and names: BMP bytes as the image writer gives them, files that are
// never replaced and appear only once whole, the numbering a folder continues, the timing file.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#include "AsNobody.h"
#include "BmpRows.h"
#include "SetFileNames.h"
#include "TestFiles.h"
#include "TimingFile.h"
#include "WholeFileWriter.h"
#include "YolFileAccess.h"
#include "YolImage.h"

namespace {

// A page as a board fills it: every byte set, the row padding left at 0.
QImage boardPage(int width, int height, int bits) {
    YolImage image;
    image.setup(width, height, bits, nullptr);
    QImage& page = image.writablePage(0);
    for (int y = 0; y < height; ++y) {
        uchar* row = page.scanLine(y);
        const int bytes = bits == 1 ? (width + 7) / 8 : width;
        for (int x = 0; x < bytes; ++x)
            row[x] = uchar(x * 7 + y * 13);
        if (bits == 1 && width % 8 != 0)
            row[bytes - 1] &= uchar(0xFF << (8 - width % 8));
    }
    return page;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the window's own writer makes of the page.
QByteArray throughFileAccess(const QImage& page, const QString& path) {
    YolImage image;
    image.setup(page.width(), page.height(), page.depth(), nullptr);
    image.writablePage(0) = page;
    YolFileAccess writer;
    writer.FileName(path);
    writer.WriteImage(image);
    return fileBytes(path);
}

}  // namespace

class TestRecordingWriter : public QObject {
    Q_OBJECT
private slots:
    void bmpAsTheImageWriterWritesIt_data();
    void bmpAsTheImageWriterWritesIt();
    void pngReadsBack();
    void neverReplacesAFile_data();
    void neverReplacesAFile();
    void removedFolderFails_data();
    void filesAsTheUmaskLetsThem();
    void removedFolderFails();
    void fileNames_data();
    void fileNames();
    void highestSetInAFolder();
    void timingFileHeaderAndContinuation();
    void timingFileFoundInTheFolder_data();
    void timingFileFoundInTheFolder();
    void timingFileOfARecordingUnderWayIsRefused();
    void timingFileThatIsNoFileIsRefused();
    void timingFileThatCannotBeWritten_data();
    void timingFileThatCannotBeWritten();
};

void TestRecordingWriter::bmpAsTheImageWriterWritesIt_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("unnamed");
    for (const bool unnamed : {true, false}) {
        const char* way = unnamed ? "unnamed file" : "temporary file";
        QTest::addRow("8-bit, rows of 4 bytes, %s", way) << 40 << 24 << 8 << unnamed;
        QTest::addRow("8-bit, padded rows, %s", way) << 41 << 7 << 8 << unnamed;
        QTest::addRow("8-bit, one pixel, %s", way) << 1 << 1 << 8 << unnamed;
        QTest::addRow("1-bit, padded rows, %s", way) << 41 << 9 << 1 << unnamed;
        QTest::addRow("1-bit, 64 wide, %s", way) << 64 << 3 << 1 << unnamed;
    }
}

// The file is the image writer's file of the same page with its rows top-down: the same head but
// for the negative height, and the page's own bytes as the pixel array; a reader gives the page
// back.
void TestRecordingWriter::bmpAsTheImageWriterWritesIt() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    const QImage page = boardPage(width, height, bits);
    QVERIFY(yol::writesAsBmpRows(page));
    yol::WholeFileWriter writer(unnamed);

    QCOMPARE(writer.write(page, yol::PageFormat::Bmp, dir.path(), "rec.bmp"), QString());

    const QByteArray saved = throughFileAccess(page, dir.filePath("saved.bmp"));
    QVERIFY(saved.size() > 54);
    const qsizetype offset = qFromLittleEndian<quint32>(saved.constData() + 10);
    char negative[4];
    qToLittleEndian<qint32>(-height, negative);
    const QByteArray expected =
        saved.left(22) + QByteArray(negative, 4) + saved.mid(26, offset - 26) +
        QByteArray(reinterpret_cast<const char*>(page.constBits()), page.sizeInBytes());
    QCOMPARE(fileBytes(dir.filePath("rec.bmp")), expected);
    QImage back(dir.filePath("rec.bmp"));
    QCOMPARE(back.size(), page.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(qGray(back.pixel(x, y)), qGray(page.pixel(x, y)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestRecordingWriter::pngReadsBack() {
    QTemporaryDir dir;
    const QImage page = boardPage(33, 5, 8);
    yol::WholeFileWriter writer;
    QCOMPARE(writer.write(page, yol::PageFormat::Png, dir.path(), "rec.png"), QString());
    const QImage back(dir.filePath("rec.png"), "png");
    QCOMPARE(back.convertToFormat(QImage::Format_Grayscale8), page);
}

void TestRecordingWriter::neverReplacesAFile_data() {
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed file") << true;
    QTest::newRow("temporary file") << false;
}

void TestRecordingWriter::neverReplacesAFile() {
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    QFile old(dir.filePath("000001_ch1.bmp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    yol::WholeFileWriter writer(unnamed);

    const QString failure =
        writer.write(boardPage(8, 8, 8), yol::PageFormat::Bmp, dir.path(), "000001_ch1.bmp");

    QVERIFY2(failure.startsWith("000001_ch1.bmp: "), qPrintable(failure));
    QCOMPARE(fileBytes(dir.filePath("000001_ch1.bmp")), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestRecordingWriter::removedFolderFails_data() {
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed file") << true;
    QTest::newRow("temporary file") << false;
}

// The folder removed under the writer, by a user or a clean-up: the failure names the folder, not
// a permission the file system gives as its reason.
void TestRecordingWriter::removedFolderFails() {
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    const QString folder = dir.filePath("gone");
    QVERIFY(QDir().mkpath(folder));
    yol::WholeFileWriter writer(unnamed);
    QCOMPARE(writer.write(boardPage(8, 8, 8), yol::PageFormat::Bmp, folder, "a.bmp"), QString());
    QVERIFY(QDir(folder).removeRecursively());

    QCOMPARE(writer.write(boardPage(8, 8, 8), yol::PageFormat::Bmp, folder, "b.bmp"),
             folder + ": " + QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// A folder shared by a group (umask 002): a colleague's recording goes on in it, appending to its
// timing file.
void TestRecordingWriter::filesAsTheUmaskLetsThem() {
    QTemporaryDir dir;
    const mode_t before = ::umask(002);
    yol::WholeFileWriter unnamed(true);
    yol::WholeFileWriter named(false);
    const QString intoUnnamed =
        unnamed.write(boardPage(8, 8, 8), yol::PageFormat::Bmp, dir.path(), "a.bmp");
    const QString intoNamed =
        named.write(boardPage(8, 8, 8), yol::PageFormat::Png, dir.path(), "b.png");
    yol::TimingFile timing;
    const QString intoTiming = timing.open(dir.filePath("timing.csv"), "h\n");
    timing.close();
    ::umask(before);
    QCOMPARE(intoUnnamed + intoNamed + intoTiming, QString());

    for (const char* name : {"a.bmp", "b.png", "timing.csv"}) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0664));
    }
}

void TestRecordingWriter::fileNames_data() {
    QTest::addColumn<qint64>("set");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("png");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << qint64(1) << 1 << false << "000001_ch1.bmp";
    QTest::newRow("png") << qint64(42) << 3 << true << "000042_ch3.png";
    QTest::newRow("past six digits") << qint64(1234567) << 4 << false << "1234567_ch4.bmp";
}

void TestRecordingWriter::fileNames() {
    QFETCH(qint64, set);
    QFETCH(int, channel);
    QFETCH(bool, png);
    QFETCH(QString, name);
    QCOMPARE(yol::recordedFileName(set, channel, png ? yol::PageFormat::Png : yol::PageFormat::Bmp),
             name);
}

void TestRecordingWriter::highestSetInAFolder() {
    QTemporaryDir dir;
    QCOMPARE(yol::highestRecordedSet(dir.path()), 0);
    for (const char* name : {"000005_ch1.bmp", "000012_ch4.png", "000099_ch5.bmp", "abc_ch1.bmp",
                             ".000200_ch1.bmp.part", "00077_ch1.bmp", "000300_ch1.bmp.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("000500_ch1.bmp"));

    QCOMPARE(yol::highestRecordedSet(dir.path()), 12);
}

void TestRecordingWriter::timingFileHeaderAndContinuation() {
    QTemporaryDir dir;
    const QString path = dir.filePath("timing.csv");
    {
        yol::TimingFile file;
        QCOMPARE(file.open(path, "h1,h2\n"), QString());
        QCOMPARE(file.append("1,2\n"), QString());
    }
    QCOMPARE(fileBytes(path), QByteArray("h1,h2\n1,2\n"));
    yol::TimingFile again;
    QCOMPARE(again.open(path, "h1,h2\n"), QString());
    QCOMPARE(again.append("3,4\n"), QString());
    again.close();
    // The room kept ahead is given back: the file ends at its last line.
    QCOMPARE(fileBytes(path), QByteArray("h1,h2\n1,2\n3,4\n"));
}

void TestRecordingWriter::timingFileFoundInTheFolder_data() {
    QTest::addColumn<QByteArray>("found");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("other lines: left alone")
        << QByteArray("someone else's notes\n") << false << QByteArray("someone else's notes\n");
    // An editor's save, or a run cut off by a power loss.
    QTest::newRow("no end to its last line")
        << QByteArray("h1,h2\n1,2") << true << QByteArray("h1,h2\n1,2\n3,4\n");
}

void TestRecordingWriter::timingFileFoundInTheFolder() {
    QFETCH(QByteArray, found);
    QFETCH(bool, opens);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = writeTextFile(dir, "timing.csv", found);
    yol::TimingFile file;

    QCOMPARE(file.open(path, "h1,h2\n").isEmpty(), opens);
    QCOMPARE(file.isOpen(), opens);
    if (opens)
        QCOMPARE(file.append("3,4\n"), QString());
    file.close();
    QCOMPARE(fileBytes(path), after);
}

// Another program (or window) recording into the same folder: the second one would number the
// same sets, and the first one's close would cut the second one's lines off.
void TestRecordingWriter::timingFileOfARecordingUnderWayIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("timing.csv");
    yol::TimingFile first;
    yol::TimingFile second;
    QCOMPARE(first.open(path, "h1,h2\n"), QString());

    QCOMPARE(second.open(path, "h1,h2\n"),
             QString("timing.csv: another recording is writing into this folder"));
    QVERIFY(!second.isOpen());
    QCOMPARE(first.append("1,2\n"), QString());
    first.close();
    QCOMPARE(second.open(path, "h1,h2\n"), QString());
    QCOMPARE(second.append("3,4\n"), QString());
    second.close();
    QCOMPARE(fileBytes(path), QByteArray("h1,h2\n1,2\n3,4\n"));
}

// A named pipe of that name would hold the recording up once its buffer is full.
void TestRecordingWriter::timingFileThatIsNoFileIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("timing.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    yol::TimingFile file;

    QCOMPARE(file.open(path, "h1,h2\n"), QString("timing.csv: not a file"));
    QVERIFY(!file.isOpen());
}

void TestRecordingWriter::timingFileThatCannotBeWritten_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("a folder the user cannot write into") << false;
    QTest::newRow("a timing.csv the user cannot write") << true;
}

// The reason names what the user cannot write: the folder where there is no timing.csv yet.
void TestRecordingWriter::timingFileThatCannotBeWritten() {
    QFETCH(bool, fileThere);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7755)));
    const QString folder = dir.filePath("rec");
    QVERIFY(QDir().mkdir(folder));
    const QString path = QDir(folder).filePath("timing.csv");
    // Read-only even to its owner: an ordinary user runs the suite as itself.
    if (fileThere)
        QVERIFY(QFile::setPermissions(writeTextFile(dir, "rec/timing.csv", "h1,h2\n"),
                                      QFile::Permissions(0x4444)));
    else
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x5555)));
    yol::TimingFile file;

    const bool root = ::geteuid() == 0;
    if (root && !leaveRoot()) {
        backToRoot();
        QSKIP("root here has no ordinary user to record as");
    }
    const QString failure = file.open(path, "h1,h2\n");
    if (root)
        backToRoot();

    QCOMPARE(failure, QStringLiteral("%1: Permission denied")
                          .arg(fileThere ? QStringLiteral("timing.csv") : folder));
}

QTEST_GUILESS_MAIN(TestRecordingWriter)
#include "tst_recordingwriter.moc"
