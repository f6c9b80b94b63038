// Image files: pages written as BMP or PNG and read back pixel for pixel, byte-for-byte the same
// every time; writes that fail.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include "ErrorCode.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolFileAccess.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace err = yol::err;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below `root` with its bytes ("<folder>" for folders), to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(QDir(root).relativeFilePath(path),
                       it.fileInfo().isDir() ? QByteArray("<folder>") : contents(path));
    }
    return entries;
}

// The page level a file's pixel stands for: grey levels for 8-bit pages, black and white for 1-bit.
int pageLevel(const QImage& page, int x, int y) {
    if (page.format() == QImage::Format_Mono)
        return page.pixelIndex(x, y) ? 255 : 0;
    return page.constScanLine(y)[x];
}

QString firstMismatch(const QImage& page, const QImage& read) {
    if (read.size() != page.size())
        return QStringLiteral("the file's image has another size");
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int v = pageLevel(page, x, y);
            if (read.pixel(x, y) != qRgb(v, v, v))
                return QStringLiteral("(%1, %2): %3 instead of level %4")
                    .arg(x)
                    .arg(y)
                    .arg(read.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(v);
        }
    }
    return {};
}

// A little-endian number of `size` bytes at `at`.
quint32 littleEndian(const QByteArray& bytes, int at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uchar(bytes.at(at + i));
    return value;
}
quint32 le32(const QByteArray& bytes, int at) {
    return littleEndian(bytes, at, 4);
}
quint16 le16(const QByteArray& bytes, int at) {
    return quint16(littleEndian(bytes, at, 2));
}

// The BMP's bits per pixel, and whether its palette is the grey ramp (8 bits) or black and white
// (1).
QString bmpProblem(const QByteArray& bmp, int bits) {
    if (!bmp.startsWith("BM") || bmp.size() < 54)
        return QStringLiteral("not a BMP");
    if (le16(bmp, 28) != bits)
        return QStringLiteral("%1 bits per pixel").arg(le16(bmp, 28));
    const int colours = le32(bmp, 46) ? int(le32(bmp, 46)) : 1 << bits;
    if (colours != 1 << bits)
        return QStringLiteral("%1 palette entries").arg(colours);
    const int palette = 14 + int(le32(bmp, 14));
    for (int i = 0; i < colours; ++i) {
        const int level = i * 255 / (colours - 1);
        const QByteArray want = QByteArray(3, char(level)) + '\0';
        if (bmp.mid(palette + 4 * i, 4) != want)
            return QStringLiteral("palette entry %1").arg(i);
    }
    return {};
}

// The first padding bit of a BMP's rows that is not 0: the bits after each row's last pixel, up to
// the row's 4-byte end.
QString bmpPaddingProblem(const QByteArray& bmp) {
    const int offset = int(le32(bmp, 10));
    const int width = int(le32(bmp, 18));
    const int height = std::abs(int(le32(bmp, 22)));
    const int bits = le16(bmp, 28);
    const int stride = (width * bits + 31) / 32 * 4;
    if (bmp.size() != offset + qsizetype(stride) * height)
        return QStringLiteral("%1 bytes for %2 rows of %3").arg(bmp.size()).arg(height).arg(stride);
    for (int y = 0; y < height; ++y) {
        const char* row = bmp.constData() + offset + qsizetype(y) * stride;
        for (int bit = width * bits; bit < stride * 8; ++bit)
            if (uchar(row[bit / 8]) & (0x80 >> (bit % 8)))
                return QStringLiteral("row %1, bit %2 of %3").arg(y).arg(bit).arg(stride * 8);
    }
    return {};
}

// Leaves freed heap blocks of `bytes` full of `value`, so that the next buffer of that size handed
// out without being cleared shows it.
void dirtyHeap(size_t bytes, uchar value) {
    std::vector<void*> blocks(16);
    for (void*& block : blocks) {
        block = std::malloc(bytes);
        std::memset(block, value, bytes);
    }
    for (void* block : blocks)
        std::free(block);
}

// While it lives, no file may grow beyond `bytes`: a write past that fails with EFBIG, as on a full
// disk, once the bytes before it have gone into the file.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // The kernel would end the process with SIGXFSZ instead of failing the write.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

// One board of a rig (Ramp unless told) that fills an image with two different pages.
struct RampSource {
    explicit RampSource(const QTemporaryDir& dir, int width = 300,
                        const QByteArray& pattern = "Ramp") {
        board.VideoConfFile(writeTextFile(dir, "ramp.ini",
                                          "[Rig]\nPattern=" + pattern +
                                              "\nFrameRate=0\nWidth=" + QByteArray::number(width) +
                                              "\nHeight=21\nExposure=7000\n"));
        board.Open();
        image.PageCount(2);
    }
    YolImage& capture(int binarize) {
        board.SetBinarizeMode(binarize);
        board.SetupImage(image);
        board.Grab(image);
        return image;
    }
    ManualClock clock;
    YolVideo board{0, std::make_shared<yol::BoardLink>(clock)};
    YolImage image;
};

}  // namespace

class TestImageFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesAndReadsBack_data();
    void writesAndReadsBack();
    void sameFrameSameBytes_data();
    void sameFrameSameBytes();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void writeFailingHalfWay_data();
    void writeFailingHalfWay();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestImageFiles::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestImageFiles::writesAndReadsBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("binarize");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("bmpBits");  // 0 for PNG
    QTest::newRow("8-bit BMP, page 0") << "ch1.bmp" << 0 << 0 << false << 8;
    QTest::newRow("8-bit BMP, page 1, over an older file") << "ch2.bmp" << 0 << 1 << true << 8;
    QTest::newRow("1-bit BMP") << "ch1.bmp" << 1 << 0 << false << 1;
    QTest::newRow("1-bit BMP, page 1") << "ch2.bmp" << 1 << 1 << true << 1;
    QTest::newRow("8-bit PNG") << "ch2.png" << 0 << 1 << false << 0;
    QTest::newRow("1-bit PNG") << "ch1.png" << 1 << 0 << true << 0;
    QTest::newRow("upper-case PNG extension") << "CH1.PNG" << 0 << 0 << false << 0;
    QTest::newRow("any other name is BMP") << "ch1.img" << 0 << 0 << false << 8;
}

void TestImageFiles::writesAndReadsBack() {
    QFETCH(QString, name);
    QFETCH(int, binarize);
    QFETCH(int, page);
    QFETCH(bool, existing);
    QFETCH(int, bmpBits);
    RampSource source(*m_dir);
    YolImage& image = source.capture(binarize);
    image.PageIndex(page);
    const QString path = m_dir->filePath(name);
    if (existing)
        writeTextFile(*m_dir, name, "an older, longer file that must be replaced whole");

    YolFileAccess writer;
    writer.FileName(path);
    writer.WriteImage(image);
    QCOMPARE(image.PageIndex(), page);

    const QByteArray bytes = contents(path);
    if (bmpBits > 0)
        QCOMPARE(bmpProblem(bytes, bmpBits), QString());
    else
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage read = QImage::fromData(bytes);
    QCOMPARE(firstMismatch(image.page(page), read), QString());
    // The other page differs, so the selected one is the one that was written.
    QVERIFY(!firstMismatch(image.page(1 - page), read).isEmpty());
}

void TestImageFiles::sameFrameSameBytes_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("binarize");
    QTest::addColumn<QByteArray>("pattern");
    // Rows whose pixels do not fill a whole number of 4-byte words, in both modes, and one that
    // does; both patterns, which write their rows in ways of their own.
    for (const char* pattern : {"Ramp", "Scene"}) {
        for (const int width : {16, 17, 18, 19, 21, 32}) {
            QTest::addRow("%s, %d pixels, 8 bits", pattern, width)
                << width << 0 << QByteArray(pattern);
            QTest::addRow("%s, %d pixels, 1 bit", pattern, width)
                << width << 1 << QByteArray(pattern);
        }
    }
}

// Two rigs capture the same frame into pages made where the heap holds different leftovers: the
// files of each channel are equal byte for byte, and every padding bit is 0.
void TestImageFiles::sameFrameSameBytes() {
    QFETCH(int, width);
    QFETCH(int, binarize);
    QFETCH(QByteArray, pattern);
    const QImage::Format format = binarize ? QImage::Format_Mono : QImage::Format_Grayscale8;
    const size_t pageBytes = size_t(QImage(width, 21, format).sizeInBytes());
    QByteArray files[2][2];
    for (int run = 0; run < 2; ++run) {
        RampSource source(*m_dir, width, pattern);
        source.board.SetBinarizeMode(binarize);
        dirtyHeap(pageBytes, run == 0 ? 0xA5 : 0x5A);
        source.board.SetupImage(source.image);
        source.board.Grab(source.image);
        YolFileAccess writer;
        for (int page = 0; page < 2; ++page) {
            const QString path =
                m_dir->filePath(QStringLiteral("run%1-ch%2.bmp").arg(run).arg(page));
            source.image.PageIndex(page);
            writer.FileName(path);
            writer.WriteImage(source.image);
            files[run][page] = contents(path);
            QCOMPARE(bmpPaddingProblem(files[run][page]), QString());
        }
    }
    QCOMPARE(files[1][0], files[0][0]);
    QCOMPARE(files[1][1], files[0][1]);
}

void TestImageFiles::failedWriteChangesNothing_data() {
    QTest::addColumn<QString>("target");  // relative to the folder; "" names no file
    QTest::addColumn<bool>("emptyPage");
    QTest::addColumn<int>("code");
    QTest::newRow("folder does not exist") << "missing/ch1.bmp" << false << err::FileWriteFailed;
    QTest::newRow("parent is a regular file")
        << "keep.bmp/ch1.bmp" << false << err::FileWriteFailed;
    QTest::newRow("name of a folder") << "folder.bmp" << false << err::FileWriteFailed;
    QTest::newRow("name of a folder, PNG") << "folder.png" << false << err::FileWriteFailed;
    QTest::newRow("no file name") << "" << false << err::FileNotNamed;
    QTest::newRow("page with no pixels, over a file") << "keep.bmp" << true << err::PageEmpty;
}

void TestImageFiles::failedWriteChangesNothing() {
    QFETCH(QString, target);
    QFETCH(bool, emptyPage);
    QFETCH(int, code);
    RampSource source(*m_dir);
    YolImage& captured = source.capture(0);
    YolImage never;
    YolImage& image = emptyPage ? never : captured;
    YolFileAccess writer;
    writer.FileName(m_dir->filePath("keep.bmp"));
    writer.WriteImage(captured);
    QVERIFY(QDir(m_dir->path()).mkpath("folder.bmp/inside"));
    QVERIFY(QDir(m_dir->path()).mkpath("folder.png"));
    writeTextFile(*m_dir, "folder.bmp/inside/note.txt", "untouched");
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    writer.FileName(target.isEmpty() ? QString() : m_dir->filePath(target));
    QCOMPARE(codeOf([&] { writer.WriteImage(image); }), code);
    QCOMPARE(snapshot(m_dir->path()), before);
}

void TestImageFiles::writeFailingHalfWay_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("BMP") << "ch1.bmp";
    QTest::newRow("PNG") << "ch1.png";
}

// The disk fills up half-way through replacing a file: the write fails, the earlier file is left
// whole, and nothing of the new one stays behind.
void TestImageFiles::writeFailingHalfWay() {
    QFETCH(QString, name);
    RampSource source(*m_dir, 2000);
    YolImage& image = source.capture(0);
    const QString path = m_dir->filePath(name);
    YolFileAccess writer;
    writer.FileName(path);
    image.PageIndex(1);
    writer.WriteImage(image);
    // How long the new file would be, learnt elsewhere.
    QTemporaryDir elsewhere;
    image.PageIndex(0);
    writer.FileName(elsewhere.filePath(name));
    writer.WriteImage(image);
    const qint64 size = QFileInfo(elsewhere.filePath(name)).size();
    QVERIFY(size > 2);
    writer.FileName(path);
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    int32_t code = 0;
    bool limited = false;
    {
        const FileSizeLimit limit(rlim_t(size / 2));
        limited = limit.isSet();
        code = codeOf([&] { writer.WriteImage(image); });
    }
    QVERIFY(limited);
    QCOMPARE(code, err::FileWriteFailed);
    QCOMPARE(snapshot(m_dir->path()), before);
}

QTEST_MAIN(TestImageFiles)
#include "tst_imagefiles.moc"
