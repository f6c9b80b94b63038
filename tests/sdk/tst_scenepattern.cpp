// The Scene picture of the simulated rig, as assembled from its prepared pieces, pixel for pixel on
// all four channels against the pattern's own definition: after any motion, exposure, offset and
// binarization, and after the size changes.
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ManualClock.h"
#include "PageCheck.h"
#include "TestFiles.h"
#include "YolImage.h"
#include "YolVideo.h"
#include "simulator/PatternGenerator.h"

namespace {

struct SceneState {
    int exposure = 5000;
    int offset = 0;
    bool binarized = false;
    int level = 128;
    int motion = 1;
};

// The belt moves `motion` pixels to the right per capture, so page column x shows belt column
// x - motion * capture.
int expectedPixel(int channel, int64_t capture, int x, int y, QSize size, const SceneState& s) {
    const int w = size.width();
    const int beltX = int(((x - s.motion * capture) % w + w) % w);
    const int raw = yol::sceneRaw(channel, beltX, y, w, size.height());
    const int v = yol::rampValue(raw, s.exposure, s.offset);
    return s.binarized ? int(v >= s.level) : v;
}

QString sceneMismatch(const QImage& page, int channel, int64_t capture, QSize size,
                      const SceneState& s) {
    if (page.size() != size)
        return QStringLiteral("channel %1: page is %2 x %3")
            .arg(channel)
            .arg(page.width())
            .arg(page.height());
    return pageMismatch(page, channel, capture, s.binarized, [&](int x, int y) {
        return expectedPixel(channel, capture, x, y, size, s);
    });
}

// Both boards of a Scene rig on a virtual clock.
struct SceneRig {
    SceneRig(const QTemporaryDir& dir, QSize size, int motion) : m_dir(dir) {
        for (int b = 0; b < 2; ++b) {
            boards[b] = std::make_unique<YolVideo>(b, link);
            images[b].PageCount(2);
        }
        open(size, motion);
    }
    void open(QSize size, int motion) {
        this->size = size;
        const QByteArray text =
            "[Rig]\nPattern=Scene\nFrameRate=0\nWidth=" + QByteArray::number(size.width()) +
            "\nHeight=" + QByteArray::number(size.height()) +
            "\nMotion=" + QByteArray::number(motion) + "\n";
        const QString path = writeTextFile(m_dir, "scene.ini", text);
        for (auto& board : boards) {
            board->VideoConfFile(path);
            board->Open();
        }
    }
    void apply(const SceneState& s) {
        for (int b = 0; b < 2; ++b) {
            boards[b]->SetExposure(s.exposure);
            boards[b]->SetOffset(s.offset);
            boards[b]->SetBinarizeLevel(s.level);
            boards[b]->SetBinarizeMode(s.binarized ? 1 : 0);
            boards[b]->SetupImage(images[b]);
        }
    }
    // Captures on both boards and checks all four channels.
    QString captureAndCheck(int64_t capture, const SceneState& s) {
        for (int b = 0; b < 2; ++b) {
            boards[b]->Grab(images[b]);
            for (int p = 0; p < 2; ++p) {
                const QString m = sceneMismatch(images[b].page(p), 2 * b + p + 1, capture, size, s);
                if (!m.isEmpty())
                    return m;
            }
        }
        return {};
    }

    const QTemporaryDir& m_dir;
    ManualClock clock;
    std::shared_ptr<yol::BoardLink> link = std::make_shared<yol::BoardLink>(clock);
    std::unique_ptr<YolVideo> boards[2];
    YolImage images[2];
    QSize size;
};

}  // namespace

class TestScenePattern : public QObject {
    Q_OBJECT
private slots:
    void pixelsOfAllChannels_data();
    void pixelsOfAllChannels();
    void levelsFollowTheSettings();
    void anotherSizeAfterOpeningAgain();
    void channelsDiffer();

private:
    QTemporaryDir m_dir;
};

void TestScenePattern::pixelsOfAllChannels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("motion");
    QTest::addColumn<int>("exposure");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("binarize");
    QTest::addColumn<int>("level");
    QTest::newRow("as opened") << QSize(403, 37) << 1 << 5000 << 0 << 0 << 128;
    // Parts touch each other and the page's edges.
    QTest::newRow("smallest page") << QSize(16, 16) << 1 << 5000 << 0 << 0 << 128;
    // Many lighting steps, and parts high and low.
    QTest::newRow("tall and narrow") << QSize(64, 500) << 3 << 5000 << 0 << 0 << 128;
    // Four parts and more, part boxes wrapping round the belt's end.
    QTest::newRow("wide, moving far") << QSize(999, 41) << 250 << 5000 << 0 << 0 << 128;
    // Parts large enough for the labels' bar codes, two labels at one height.
    QTest::newRow("large parts") << QSize(999, 300) << 97 << 5000 << 0 << 0 << 128;
    QTest::newRow("still") << QSize(403, 37) << 0 << 5000 << 0 << 0 << 128;
    QTest::newRow("exposure and offset") << QSize(403, 37) << 1 << 7000 << -100 << 0 << 128;
    QTest::newRow("saturated") << QSize(403, 37) << 1 << 20000 << 300 << 0 << 128;
    QTest::newRow("binarized") << QSize(403, 37) << 2 << 5000 << 0 << 1 << 60;
    QTest::newRow("binarized at 0: all ones") << QSize(403, 37) << 1 << 5000 << 0 << 1 << 0;
    QTest::newRow("binarized after exposure") << QSize(999, 41) << 250 << 9000 << -40 << 1 << 90;
}

void TestScenePattern::pixelsOfAllChannels() {
    QFETCH(QSize, size);
    QFETCH(int, motion);
    QFETCH(int, exposure);
    QFETCH(int, offset);
    QFETCH(int, binarize);
    QFETCH(int, level);
    const SceneState s{exposure, offset, binarize != 0, level, motion};
    SceneRig rig(m_dir, size, motion);
    rig.apply(s);
    for (int capture = 1; capture <= 3; ++capture) {
        const QString mismatch = rig.captureAndCheck(capture, s);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

// Exposure, offset and binarization changed between captures reach the next frame.
void TestScenePattern::levelsFollowTheSettings() {
    SceneRig rig(m_dir, QSize(403, 37), 1);
    SceneState s;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(1, s), QString());
    s.exposure = 2500;
    s.offset = 40;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(2, s), QString());
    s.binarized = true;
    s.level = 50;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(3, s), QString());
    s.level = 70;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(4, s), QString());
    s.exposure = 7000;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(5, s), QString());
    s.binarized = false;
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(6, s), QString());
}

// A settings file of another size makes the picture afresh; going back to the first size too.
void TestScenePattern::anotherSizeAfterOpeningAgain() {
    const SceneState s;
    SceneRig rig(m_dir, QSize(403, 37), 1);
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(1, s), QString());
    rig.open(QSize(120, 90), 1);
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(1, s), QString());
    rig.open(QSize(403, 37), 1);
    rig.apply(s);
    QCOMPARE(rig.captureAndCheck(1, s), QString());
}

// Each channel carries its own kind of part, so no two channels show the same picture.
void TestScenePattern::channelsDiffer() {
    SceneRig rig(m_dir, QSize(403, 37), 1);
    rig.apply(SceneState{});
    QCOMPARE(rig.captureAndCheck(1, SceneState{}), QString());
    const QImage pages[4] = {rig.images[0].page(0), rig.images[0].page(1), rig.images[1].page(0),
                             rig.images[1].page(1)};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            QVERIFY2(pages[a] != pages[b], qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
}

QTEST_MAIN(TestScenePattern)
#include "tst_scenepattern.moc"
