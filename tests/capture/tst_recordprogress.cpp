// The command line's progress keeps its decimal point in a locale that writes a comma, since
// scripts read the lines, and its bar on a terminal leaves nothing of an earlier one and never
// reaches the terminal's last column, where the line would wrap.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>

#include "ManualClock.h"
#include "RecordProgress.h"
#include "TestFiles.h"

namespace {

// A locale whose decimal separator is a comma, made into `dir`; empty when this machine cannot.
QByteArray commaLocale(const QTemporaryDir& dir) {
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        return {};
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    return "de_DE.UTF-8";
}

int terminalColumns = 0;
int columnsNow() {
    return terminalColumns;
}

}  // namespace

class TestRecordProgress : public QObject {
    Q_OBJECT
private slots:
    void decimalPointInAnyLocale_data();
    void decimalPointInAnyLocale();
    void barCoversALongerOneBefore();
    void barFitsTheTerminal_data();
    void barFitsTheTerminal();
    void barNarrowsWithTheTerminal();
};

void TestRecordProgress::decimalPointInAnyLocale_data() {
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("lines") << false << QByteArray("yolsample: 4/4 sets recorded, 2.5 sets/s\n");
    QTest::newRow("bar") << true << QByteArray("] 4/4 sets 2.5 sets/s\n");
}

void TestRecordProgress::decimalPointInAnyLocale() {
    QFETCH(bool, terminal);
    QFETCH(QByteArray, last);
    QTemporaryDir dir;
    const QByteArray locale = commaLocale(dir);
    if (locale.isEmpty())
        QSKIP("localedef cannot make de_DE.UTF-8 here (Debian's locales package is missing)");
    QVERIFY(std::setlocale(LC_NUMERIC, locale.constData()));
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    QCOMPARE(QByteArray(probe), QByteArray("2,5"));

    std::FILE* out = std::tmpfile();
    QVERIFY(out);
    ManualClock clock;
    yol::RecordProgress progress(out, terminal, 4, clock);
    clock.advance(1600);
    progress.end(4);
    const QByteArray text = readAndClose(out);
    std::setlocale(LC_NUMERIC, "C");

    QVERIFY2(text.endsWith(last), text.constData());
}

// A rate that loses a digit (100.5 sets/s, then 98.2) leaves no character of the longer bar
// before it on the terminal's line.
void TestRecordProgress::barCoversALongerOneBefore() {
    std::FILE* out = std::tmpfile();
    QVERIFY(out);
    ManualClock clock;
    yol::RecordProgress progress(out, true, 1000, clock);
    clock.advance(4975);
    progress.update(500);
    clock.advance(125);
    progress.update(501);
    const QList<QByteArray> bars = readAndClose(out).split('\r');

    QCOMPARE(bars.size(), 3);
    QCOMPARE(bars[1], QByteArray("[###############...............] 500/1000 sets 100.5 sets/s"));
    QCOMPARE(bars[2], QByteArray("[###############...............] 501/1000 sets 98.2 sets/s "));
}

void TestRecordProgress::barFitsTheTerminal_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("bar");
    QTest::newRow("unknown: 80")
        << 0 << QByteArray("[###############...............] 500/1000 sets 100.0 sets/s");
    QTest::newRow("wide") << 200
                          << QByteArray(
                                 "[###############...............] 500/1000 sets 100.0 sets/s");
    QTest::newRow("narrower bar") << 40 << QByteArray("[####....] 500/1000 sets 100.0 sets/s");
    QTest::newRow("no bar") << 30 << QByteArray("500/1000 sets 100.0 sets/s");
    QTest::newRow("cut") << 20 << QByteArray("500/1000 sets 100.0");
    QTest::newRow("one column") << 1 << QByteArray("5");
}

void TestRecordProgress::barFitsTheTerminal() {
    QFETCH(int, columns);
    QFETCH(QByteArray, bar);
    terminalColumns = columns;
    std::FILE* out = std::tmpfile();
    QVERIFY(out);
    ManualClock clock;
    yol::RecordProgress progress(out, true, 1000, clock, columnsNow);
    clock.advance(5000);
    progress.update(500);

    QCOMPARE(readAndClose(out), '\r' + bar);
}

// A window made narrower during a recording: the blanks over the longer bar before stop short
// of the new last column.
void TestRecordProgress::barNarrowsWithTheTerminal() {
    std::FILE* out = std::tmpfile();
    QVERIFY(out);
    ManualClock clock;
    yol::RecordProgress progress(out, true, 1000, clock, columnsNow);
    terminalColumns = 80;
    clock.advance(5000);
    progress.update(500);
    terminalColumns = 30;
    clock.advance(1000);
    progress.update(501);
    const QList<QByteArray> bars = readAndClose(out).split('\r');

    QCOMPARE(bars.size(), 3);
    QCOMPARE(bars[2], QByteArray("501/1000 sets 83.5 sets/s    "));
}

QTEST_GUILESS_MAIN(TestRecordProgress)
#include "tst_recordprogress.moc"
