// Number texts: sign-place text, plain decimal, capture times and ties-to-even rounding.
#include "NumberText.h"

#include <QLocale>
#include <QTest>

// Checks the number formatting and rounding functions with tables of values, each _data() function
// feeding the test of the same name. A German default locale is set once before all of them, so a
// decimal comma or a grouping point in a result would fail the comparison. The functions are
// called directly and share no state but that locale.
class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void signPlace_data();
    void signPlace();
    void plain_data();
    void plain();
    void grabTime_data();
    void grabTime();
    void halfEven_data();
    void halfEven();
};

void TestNumberText::initTestCase() {
    // A comma locale shows up any text that follows the user's locale instead of using ".".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestNumberText::signPlace_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 5.0 << " 5";
    // A positive number keeps a space where the minus would stand, and the zero before the point
    // is dropped.
    QTest::newRow("half") << 0.5 << " .5";
    QTest::newRow("mixed") << 5.5 << " 5.5";
    // Zero itself keeps its digit; dropping it as for .5 would leave no number at all.
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("negative whole") << -12.0 << "-12";
    QTest::newRow("negative below one") << -0.25 << "-.25";
    QTest::newRow("exposure in ms") << 4.5 << " 4.5";
    QTest::newRow("microsecond steps") << 0.001 << " .001";
    QTest::newRow("six decimals") << 0.000001 << " .000001";
    // The sum is stored as roughly 0.30000000000000004; the expected text shows that such digits
    // are cut off.
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << " .3";
    QTest::newRow("fifteen digits") << 123456.789012345 << " 123456.789012345";
    // Large values are written out in full, without an exponent.
    QTest::newRow("large whole") << 1e15 << " 1000000000000000";
    QTest::newRow("offset extreme") << -512.0 << "-512";
}

void TestNumberText::signPlace() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(signPlaceText(value), text);
}

void TestNumberText::plain_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << qint64(128) << "128";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-5) << "-5";
    QTest::newRow("large") << qint64(1234567) << "1234567";
    // Written as a subtraction because 2147483648 does not fit an int, while both steps here do.
    QTest::newRow("int32 minimum") << qint64(-2147483647 - 1) << "-2147483648";
}

void TestNumberText::plain() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(plainDecimal(value), text);
}

void TestNumberText::grabTime_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounds up") << 12.3456 << "12.35ms";
    QTest::newRow("below a hundredth") << 0.004 << "0.00ms";
    QTest::newRow("pads decimals") << 1234.5 << "1234.50ms";
    QTest::newRow("zero") << 0.0 << "0.00ms";
    QTest::newRow("whole") << 33.0 << "33.00ms";
}

void TestNumberText::grabTime() {
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(grabTimeText(ms), text);
}

void TestNumberText::halfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("tie to even above") << 5.5 << 6;
    // This row tells the rule apart from rounding halves away from zero, which would give 5; for
    // 5.5 both give 6.
    QTest::newRow("tie to even below") << 4.5 << 4;
    QTest::newRow("negative tie") << -2.5 << -2;
    QTest::newRow("negative tie away") << -3.5 << -4;
    QTest::newRow("half") << 0.5 << 0;
    QTest::newRow("not a tie") << 4.501 << 5;
    QTest::newRow("below half") << 4.499 << 4;
    QTest::newRow("negative not a tie") << -2.6 << -3;
    QTest::newRow("whole") << 250.0 << 250;
}

void TestNumberText::halfEven() {
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

// No application object is created, as plain text and number functions need none.
QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
