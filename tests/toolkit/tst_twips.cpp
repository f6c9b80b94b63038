// Twips to pixels: the screen's factors, rounding to the nearest pixel, placing children.
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Checks the conversion from twips, of which 1440 make an inch, to screen pixels. The factors are
// compared with the primary screen's logical dpi, while the rounding tests pass fixed factors and
// so give the same result on any screen.
class TestTwips : public QObject {
    Q_OBJECT
private slots:
    void factorsFollowLogicalDpi();
    void rectRounds_data();
    void rectRounds();
    void sizeRounds();
    void placesChild();
};

void TestTwips::factorsFollowLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TwipsPerPixel factors = twipsPerPixel();
    // At 96 dpi this is 1440 / 96 = 15 twips per pixel.
    QCOMPARE(factors.x, 1440.0 / screen->logicalDotsPerInchX());
    QCOMPARE(factors.y, 1440.0 / screen->logicalDotsPerInchY());
    QWidget widget;
    QCOMPARE(twipsPerPixel(&widget).x, factors.x);
}

void TestTwips::rectRounds_data() {
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("96 dpi exact") << 15.0 << 15.0 << QRect(4320, 60, 3840, 3600)
                                  << QRect(288, 4, 256, 240);
    // The height is rounded by itself: 263 / 15 = 17.53 gives 18, whereas rounded edges would give
    // 490 - 473 = 17.
    QTest::newRow("96 dpi rounds to nearest")
        << 15.0 << 15.0 << QRect(1230, 7088, 2292, 263) << QRect(82, 473, 153, 18);
    QTest::newRow("per axis") << 12.0 << 15.0 << QRect(1200, 660, 1575, 300)
                              << QRect(100, 44, 131, 20);
    QTest::newRow("120 dpi") << 12.0 << 12.0 << QRect(5880, 4560, 2055, 375)
                             << QRect(490, 380, 171, 31);
}

void TestTwips::rectRounds() {
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(QRect, twips);
    QFETCH(QRect, pixels);
    QCOMPARE(twipsToPixels(twips.x(), twips.y(), twips.width(), twips.height(), {fx, fy}), pixels);
}

void TestTwips::sizeRounds() {
    QCOMPARE(twipsToPixels(8070, 5010, {15.0, 15.0}), QSize(538, 334));
    QCOMPARE(twipsToPixels(7020, 3510, {12.0, 15.0}), QSize(585, 234));
    // The two sides of one half: 7 / 15 = 0.47 gives 0 and 8 / 15 = 0.53 gives 1.
    QCOMPARE(twipsToPixels(7, 8, {15.0, 15.0}), QSize(0, 1));
}

void TestTwips::placesChild() {
    QWidget parent;
    auto* child = new QWidget(&parent);
    placeInTwips(child, 3600, 360, 3375, 330);
    // The expected value uses the child's own factors, so the check holds at any dpi.
    QCOMPARE(child->geometry(), twipsToPixels(3600, 360, 3375, 330, twipsPerPixel(child)));
}

QTEST_MAIN(TestTwips)
#include "tst_twips.moc"
