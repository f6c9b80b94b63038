// The Ramp picture of the simulated rig, pixel for pixel on all four channels, against its formula.
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ManualClock.h"
#include "RampCheck.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace {

constexpr int Width = 301;  // wider than one ramp period, and not a whole number of bytes at 1 bit
// At 1 bit a row of 301 pixels fills 37 bytes and 5 bits, so the last byte is partly used.
constexpr int Height = 19;

// The page must have the rig's size; its pixels are then checked against the shared Ramp check.
QString firstMismatch(const QImage& page, int channel, int capture, const RampState& s,
                      QSize size = {Width, Height}) {
    if (page.size() != size)
        return QStringLiteral("page is %1 x %2").arg(page.width()).arg(page.height());
    return rampMismatch(page, channel, capture, s);
}

// Both boards of a rig on a virtual clock, opened with a Ramp file.
struct RampRig {
    explicit RampRig(const QTemporaryDir& dir, int motion, const QByteArray& extra = {},
                     QSize size = {Width, Height})
        : size(size) {
        const QByteArray text =
            "[Rig]\nPattern=Ramp\nFrameRate=0\nWidth=" + QByteArray::number(size.width()) +
            "\nHeight=" + QByteArray::number(size.height()) +
            "\nMotion=" + QByteArray::number(motion) + "\n" + extra;
        path = writeTextFile(dir, "ramp.ini", text);
        for (int b = 0; b < 2; ++b) {
            boards[b] = std::make_unique<YolVideo>(b, link);
            boards[b]->VideoConfFile(path);
            boards[b]->Open();
            images[b].PageCount(2);
        }
    }
    void apply(const RampState& s) {
        for (auto& board : boards) {
            board->SetExposure(s.exposure);
            board->SetOffset(s.offset);
            board->SetBinarizeLevel(s.level);
            board->SetBinarizeMode(s.binarized ? 1 : 0);
        }
        for (int b = 0; b < 2; ++b)
            boards[b]->SetupImage(images[b]);
    }
    // Captures on both boards; the first of the four channels' pixels that differs from capture
    // `capture`, described, or empty.
    QString grabBoth(int capture, const RampState& s) {
        for (int b = 0; b < 2; ++b) {
            boards[b]->Grab(images[b]);
            for (int p = 0; p < 2; ++p) {
                const QString mismatch =
                    firstMismatch(images[b].page(p), 2 * b + p + 1, capture, s, size);
                if (!mismatch.isEmpty())
                    return mismatch;
            }
        }
        return {};
    }

    QSize size;
    // The clock is declared before the link that is built on it, and the boards after both.
    // Members are destroyed in reverse, so the boards go first and the clock last.
    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    QString path;
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
};

}  // namespace

class TestRampPattern : public QObject {
    Q_OBJECT
private slots:
    void pixelsOfAllChannels_data();
    void pixelsOfAllChannels();
    void tallPagesAfterEachChange();
    void captureNumberCountsStartedCapturesSinceOpen();

private:
    // Shared by all rows and tests of this object; the directory and the files in it are removed
    // with it.
    QTemporaryDir m_dir;
};

void TestRampPattern::pixelsOfAllChannels_data() {
    QTest::addColumn<int>("exposure");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("binarize");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("motion");
    // These are the values a board has after Open() without further settings, which the last check
    // of the capture count test relies on too.
    QTest::newRow("as opened") << 5000 << 0 << 0 << 128 << 1;
    QTest::newRow("half exposure rounds halves up") << 2500 << 0 << 0 << 128 << 1;
    QTest::newRow("odd exposure and offset") << 3333 << 3 << 0 << 128 << 1;
    QTest::newRow("long exposure saturates") << 20000 << 0 << 0 << 128 << 1;
    QTest::newRow("offset raises") << 5000 << 200 << 0 << 128 << 1;
    QTest::newRow("negative offset rounds") << 5000 << -3 << 0 << 128 << 1;
    QTest::newRow("lowest offset clips to black") << 5000 << -512 << 0 << 128 << 1;
    QTest::newRow("shortest exposure, highest offset") << 1 << 511 << 0 << 128 << 1;
    QTest::newRow("longest exposure") << 1000000 << -512 << 0 << 128 << 1;
    QTest::newRow("still") << 5000 << 0 << 0 << 128 << 0;
    QTest::newRow("fast") << 5000 << 0 << 0 << 128 << 7;
    // Positions wrap at 256, so 255 forward per capture equals 1 backward.
    QTest::newRow("backwards by wrapping") << 5000 << 0 << 0 << 128 << 255;
    QTest::newRow("binarized at 128") << 5000 << 0 << 1 << 128 << 1;
    QTest::newRow("binarized at 0: all ones") << 5000 << 0 << 1 << 0 << 1;
    QTest::newRow("binarized at 255") << 5000 << 0 << 1 << 255 << 1;
    QTest::newRow("binarized after exposure and offset") << 7000 << -100 << 1 << 90 << 3;
}

void TestRampPattern::pixelsOfAllChannels() {
    QFETCH(int, exposure);
    QFETCH(int, offset);
    QFETCH(int, binarize);
    QFETCH(int, level);
    QFETCH(int, motion);
    const RampState s{exposure, offset, binarize != 0, level, motion};
    RampRig rig(m_dir, motion);
    rig.apply(s);
    for (int capture = 1; capture <= 3; ++capture) {
        const QString mismatch = rig.grabBoth(capture, s);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

// Pages taller than the ramp's period of 256 rows and wide enough that the rig writes them in runs
// of fewer rows: each capture (a new phase) and each change of exposure, offset or binarization
// must show in every row.
void TestRampPattern::tallPagesAfterEachChange() {
    const QSize tall(1500, 600);
    RampRig rig(m_dir, 37, {}, tall);
    const RampState states[] = {{5000, 0, false, 128, 37},
                                {3333, 3, false, 128, 37},
                                {3333, 3, true, 90, 37},
                                {7000, -100, false, 128, 37}};
    int capture = 0;
    for (const RampState& s : states) {
        rig.apply(s);
        for (int i = 0; i < 2; ++i) {
            const QString mismatch = rig.grabBoth(++capture, s);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }
}

void TestRampPattern::captureNumberCountsStartedCapturesSinceOpen() {
    const RampState s{5000, 0, false, 128, 5};
    // The short timeout is for the capture further down that gets no trigger.
    RampRig rig(m_dir, s.motion, "GrabTimeout=50\n");
    YolVideo& board = *rig.boards[0];
    YolImage& image = rig.images[0];
    rig.apply(s);
    board.Grab(image);
    board.Grab(image);
    // Page 1 of board 0 is channel 2, and two captures have been started by now.
    QCOMPARE(firstMismatch(image.page(1), 2, 2, s), QString());

    board.GrabStart(image);  // 3: aborted
    board.GrabAbort();
    board.SetTriggerMode(2);  // 4: no trigger comes, so it times out
    try {
        board.Grab(image);
        QFAIL("a capture without a trigger completed");
    } catch (const YolError& e) {
        // The code is compared, so a failure for another reason does not pass as the expected
        // timeout.
        QCOMPARE(e.code(), yol::err::GrabTimeout);
    }
    board.SetTriggerMode(1);
    board.Grab(image);
    // Two completed captures, one aborted and one timed out make this the fifth. Counting
    // completed ones alone would give 3 and a picture shifted by 10 less.
    QCOMPARE(firstMismatch(image.page(0), 1, 5, s), QString());

    // Opening again starts the count afresh, with the settings from the file.
    board.Open();
    // The image is set up again after reopening, before it is used. The settings in s are not
    // applied again, so they must equal those a board opens with.
    board.SetupImage(image);
    board.Grab(image);
    QCOMPARE(firstMismatch(image.page(0), 1, 1, s), QString());
}

QTEST_MAIN(TestRampPattern)
#include "tst_ramppattern.moc"
