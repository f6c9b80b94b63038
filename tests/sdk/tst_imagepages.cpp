// Image pages: page count and index ranges, frames that panes hold while the board captures on, and
// where the pages start.
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "ErrorCode.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "YolDisplayEx.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace err = yol::err;

namespace {

// Ramp level of pixel (0, 0) on channel `channel` at capture `capture`, Motion 1, as opened.
int rampOrigin(int channel, int capture) {
    // Each channel starts 64 levels after the one before and each capture adds one, wrapping at
    // 256: channel 2 at capture 6 gives 64 + 6 = 70.
    return (64 * (channel - 1) + capture) % 256;
}

// Address space the process has mapped, from /proc/self/statm (in pages).
rlim_t mappedBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first field of statm is the total virtual size, the same quantity RLIMIT_AS limits. Text
    // that is missing or no number counts as 0.
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(getpagesize());
}

}  // namespace

class TestImagePages : public QObject {
    Q_OBJECT
private slots:
    void pageCountRange_data();
    void pageCountRange();
    void pageIndexRange_data();
    void pageIndexRange();
    void paneKeepsItsFrameWhileBoardCapturesOn();
    void captureWithoutMemoryForAPageFails();
    void pagesStartOnACacheLine_data();
    void pagesStartOnACacheLine();
};

void TestImagePages::pageCountRange_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("3") << 3 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestImagePages::pageCountRange() {
    QFETCH(int, count);
    QFETCH(bool, accepted);
    YolImage image;
    // Starting from 2 lets the last check tell a refused count from a stored one: after a refused
    // 3 the count must still be 2.
    image.PageCount(2);
    QCOMPARE(codeOf([&] { image.PageCount(count); }), accepted ? 0 : err::PageCountOutOfRange);
    QCOMPARE(image.PageCount(), accepted ? count : 2);
}

void TestImagePages::pageIndexRange_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1 page, index 0") << 1 << 0 << true;
    QTest::newRow("1 page, index 1") << 1 << 1 << false;
    QTest::newRow("2 pages, index 0") << 2 << 0 << true;
    QTest::newRow("2 pages, index 1") << 2 << 1 << true;
    QTest::newRow("2 pages, index 2") << 2 << 2 << false;
    QTest::newRow("2 pages, index -1") << 2 << -1 << false;
}

void TestImagePages::pageIndexRange() {
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, accepted);
    YolImage image;
    image.PageCount(count);
    // Starts on the last page, so a refused index has a known value to leave behind: with 2 pages,
    // index 2 is refused and the index stays 1.
    image.PageIndex(count - 1);
    const int32_t code = accepted ? 0 : err::PageIndexOutOfRange;
    QCOMPARE(codeOf([&] { image.PageIndex(index); }), code);
    QCOMPARE(image.PageIndex(), accepted ? index : count - 1);
    // Reading a page by number has to refuse the same indexes, with the same code, as selecting
    // it.
    QCOMPARE(codeOf([&] { image.page(index); }), code);
}

void TestImagePages::paneKeepsItsFrameWhileBoardCapturesOn() {
    QTemporaryDir dir;
    ManualClock clock;
    YolVideo board(0, std::make_shared<yol::BoardLink>(clock));
    board.VideoConfFile(writeTextFile(dir, "ramp.ini", "[Rig]\nPattern=Ramp\nFrameRate=0\n"));
    board.Open();
    YolImage image;
    image.PageCount(2);
    board.SetupImage(image);
    YolDisplayEx panes[2];

    board.Grab(image);
    QImage held[2];
    for (int p = 0; p < 2; ++p) {
        image.PageIndex(p);
        panes[p].ShowImage(image);
        // A deep copy. A plain QImage copy would share the page's pixels, so an overwrite could
        // change both sides of the later comparison alike.
        held[p] = image.page(p).copy();
    }
    // More captures than any spare buffers the image may keep.
    for (int capture = 2; capture <= 6; ++capture) {
        board.Grab(image);
        for (int p = 0; p < 2; ++p) {
            // Page p carries channel p + 1, so at capture 4 the two pages start at levels 4 and
            // 68.
            QCOMPARE(image.page(p).constScanLine(0)[0], rampOrigin(p + 1, capture));
            QCOMPARE(panes[p].shownImage(), held[p]);
        }
    }
    // Shown again, a pane holds the newest frame in turn.
    image.PageIndex(0);
    // Page 0 holds capture 6 here. The grab that follows is capture 7, so pane 0 must stay at
    // level 6, while pane 1, not shown again, keeps capture 1.
    panes[0].ShowImage(image);
    board.Grab(image);
    QCOMPARE(panes[0].shownImage().constScanLine(0)[0], rampOrigin(1, 6));
    QCOMPARE(panes[1].shownImage(), held[1]);
}

void TestImagePages::captureWithoutMemoryForAPageFails() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer cannot run under an address-space limit");
#endif
    QTemporaryDir dir;
    ManualClock clock;
    YolVideo board(0, std::make_shared<yol::BoardLink>(clock));
    board.VideoConfFile(writeTextFile(
        dir, "big.ini", "[Rig]\nPattern=Ramp\nFrameRate=0\nWidth=8192\nHeight=8192\n"));
    board.Open();
    YolImage image;
    image.PageCount(2);
    board.SetupImage(image);
    board.Grab(image);
    YolDisplayEx pane;
    // With the pane holding page 0, the next grab cannot write into those pixels and needs memory
    // for a new page, which is what the limit then denies.
    pane.ShowImage(image);
    const uchar* shownPixels = image.page(0).constBits();

    // A 64 MiB page cannot be mapped within 16 MiB more than the process holds.
    rlimit was{};
    QCOMPARE(getrlimit(RLIMIT_AS, &was), 0);
    rlimit tight = was;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // without privileges.
    tight.rlim_cur = mappedBytes() + (rlim_t(16) << 20);
    QVERIFY(tight.rlim_cur < was.rlim_cur);
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    // The code is kept and checked only once the limit is back: a failing QCOMPARE returns at once
    // and would leave the later tests under the tight limit.
    const int32_t code = codeOf([&] { board.Grab(image); });
    QCOMPARE(setrlimit(RLIMIT_AS, &was), 0);

    QCOMPARE(code, err::ImageTooLarge);
    QCOMPARE(board.GetLastError(), err::ImageTooLarge);
    // A failed capture leaves the page as it was, the same buffer with the level of capture 1.
    QCOMPARE(image.page(0).constBits(), shownPixels);
    QCOMPARE(image.page(0).constScanLine(0)[0], rampOrigin(1, 1));
    // With memory again, the board captures on.
    board.Grab(image);
    // The level is 3 and not 2 because the failed grab still counted as a capture.
    QCOMPARE(image.page(0).constScanLine(0)[0], rampOrigin(1, 3));
    QCOMPARE(pane.shownImage().constBits(), shownPixels);
}

void TestImagePages::pagesStartOnACacheLine_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::newRow("2048 x 1536, 8 bits") << 2048 << 1536 << 8;
    QTest::newRow("641 x 479, 8 bits") << 641 << 479 << 8;
    QTest::newRow("641 x 3, 1 bit") << 641 << 3 << 1;
}

void TestImagePages::pagesStartOnACacheLine() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    YolImage image;
    image.PageCount(1);
    image.setup(width, height, bits, nullptr);
    // The page the board writes next while a pane holds this one is a new one, made the same way.
    const QImage held = image.page(0);
    const QImage& next = image.writablePage(0);
    QVERIFY(next.constBits() != held.constBits());
    // Qt's own image gives the line length to match, padded to 32 bits: 644 bytes for 641 pixels
    // at 8 bits, 84 at 1 bit.
    const QImage qtOwn(width, height, held.format());
    for (const QImage* page : {&held, &next}) {
        QCOMPARE(reinterpret_cast<quintptr>(page->constBits()) % 64, quintptr(0));
        QCOMPARE(page->size(), QSize(width, height));
        QCOMPARE(page->bytesPerLine(), qtOwn.bytesPerLine());
        const uchar* bytes = page->constBits();
        // Covers the padding at the line ends too. QImage leaves the memory it allocates
        // uninitialized, so zeros have to be written on purpose.
        QVERIFY(std::all_of(bytes, bytes + page->sizeInBytes(), [](uchar b) { return b == 0; }));
    }
}

QTEST_MAIN(TestImagePages)
#include "tst_imagepages.moc"
