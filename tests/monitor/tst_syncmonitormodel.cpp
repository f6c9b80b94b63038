// The sync monitor's figures and texts from hand-made sets, and the timing log's lines.
#include <QTest>

#include "SyncMonitorModel.h"
#include "SyncMonitorTexts.h"
#include "TimingCsv.h"

using yol::FrameInfo;
using yol::MonitorColumn;

namespace {
using Set = std::array<FrameInfo, 4>;

// A set whose channels have ids `id` and start at `startNs` + each offset.
Set setAt(uint64_t id, int64_t startNs, std::array<int64_t, 4> offsetsNs = {}, int skipped = 0,
          uint32_t reopenings = 0) {
    Set s;
    // The channels of a set differ only in their start times. With the default offsets all four
    // start together and the skew is 0.
    for (int k = 0; k < 4; ++k)
        s[k] = {id, startNs + offsetsNs[k], skipped, reopenings};
    return s;
}

// Asks the model for its figures anew on each call, so a test can add sets between two calls and
// see the change.
QString cell(const yol::SyncMonitorModel& m, int channel, MonitorColumn c) {
    return yol::monitorCell(m.figures(), channel, c);
}

// The figures stay dashes after a set-up that ended with false, so a test that expects numbers
// starts from this pair of calls, in this order.
yol::SyncMonitorModel readyModel() {
    yol::SyncMonitorModel m;
    m.setUpStarting();
    m.setUpEnded(true);
    return m;
}
}  // namespace

// Qt Test runs each private slot as a test of its own, except that a slot ending in _data supplies
// the rows for the slot it is named after.
class TestSyncMonitorModel : public QObject {
    Q_OBJECT
private slots:
    void rateAndPeriod_data();
    void rateAndPeriod();
    void onlyTheLastTwoSecondsCount();
    void skippedAndMissing();
    void skewOffsetsAndTolerance();
    void resetKeepsFrameIds();
    void setUpStartsAgainAndFailedSetUpShowsNothing();
    void chartKeepsTheLast600();
    void csvLines();
};

void TestSyncMonitorModel::rateAndPeriod_data() {
    QTest::addColumn<QList<qint64>>("startsMs");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("spread");
    QTest::newRow("one frame") << QList<qint64>{0} << "-"
                               << "-"
                               << "-";
    // Four intervals of 20 ms: 1000 / 20 = 50.0 fps, and no spread because they are all equal.
    QTest::newRow("20 ms apart") << QList<qint64>{0, 20, 40, 60, 80} << "50.0"
                                 << "20.00"
                                 << "0.00";
    // The intervals are 10 and 20 ms, so the mean is 15 ms, the rate 1000 / 15 = 66.7 fps, and
    // each interval lies 5 ms from the mean.
    QTest::newRow("uneven") << QList<qint64>{0, 10, 30} << "66.7"
                            << "15.00"
                            << "5.00";
}

void TestSyncMonitorModel::rateAndPeriod() {
    // QFETCH finds its value by variable name and type, so these must match the addColumn calls.
    QFETCH(QList<qint64>, startsMs);
    QFETCH(QString, fps);
    QFETCH(QString, period);
    QFETCH(QString, spread);
    yol::SyncMonitorModel m = readyModel();
    uint64_t id = 1;
    for (qint64 ms : startsMs)
        m.addSet(setAt(id++, ms * 1'000'000));
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(cell(m, k, MonitorColumn::Fps), fps);
        QCOMPARE(cell(m, k, MonitorColumn::Period), period);
        QCOMPARE(cell(m, k, MonitorColumn::Spread), spread);
    }
}

// A pause longer than the window leaves only the frames after it.
void TestSyncMonitorModel::onlyTheLastTwoSecondsCount() {
    yol::SyncMonitorModel m = readyModel();
    uint64_t id = 1;
    for (int i = 0; i < 200; ++i)
        m.addSet(setAt(id++, int64_t(i) * 10'000'000));  // 100 fps for 2 s
    // The last fast frame starts at 1.99 s and the first slow one at 10 s. Were the old frames, or
    // the 8.01 s pause itself, still counted, the mean period could not be exactly 25 ms.
    for (int i = 0; i < 3; ++i)
        m.addSet(setAt(id++, 10'000'000'000 + int64_t(i) * 25'000'000));  // then 40 fps
    QCOMPARE(cell(m, 0, MonitorColumn::Fps), QString("40.0"));
    QCOMPARE(cell(m, 0, MonitorColumn::Period), QString("25.00"));
}

void TestSyncMonitorModel::skippedAndMissing() {
    yol::SyncMonitorModel m = readyModel();
    m.addSet(setAt(5, 0));  // the first frame sets the base: nothing missing before it
    m.addSet(setAt(6, 1));
    // The skipped id counts in both columns: once in Skipped, and again in Missing as a hole in
    // the ids.
    m.addSet(setAt(8, 2, {}, 1));  // id 7 was skipped
    m.addSet(setAt(12, 3));        // 9..11 never came
    m.addSet(setAt(12, 4));        // the same frame again is no gap
    QCOMPARE(cell(m, 2, MonitorColumn::FrameId), QString("12"));
    QCOMPARE(cell(m, 2, MonitorColumn::Skipped), QString("1"));
    // Id 7 makes one and 9, 10 and 11 make three, so 4 in all; the repeated 12 adds nothing.
    QCOMPARE(cell(m, 2, MonitorColumn::Missing), QString("4"));

    // A GigE camera's 16-bit ids wrap from 65535 to 1: here 65535 and 1 never came.
    yol::SyncMonitorModel wrapped = readyModel();
    wrapped.addSet(setAt(65534, 0));
    wrapped.addSet(setAt(2, 1));
    wrapped.addSet(setAt(65535, 2));  // an older frame than the last: no gap
    QCOMPARE(cell(wrapped, 0, MonitorColumn::Missing), QString("2"));

    // A camera that restarted and was opened anew counts from 1 again, whether its last id lay
    // more or less than half the 16-bit range before: neither is a wrap nor a gap. Its next id
    // after that is counted as before.
    for (const uint64_t last : {uint64_t(40000), uint64_t(20000)}) {
        yol::SyncMonitorModel restarted = readyModel();
        // Read as a wrap, 40000 to 1 would be a short step forward with 25535 ids missing, while
        // 20000 to 1 would look like an older frame. The changed reopenings value makes both a new
        // base, so only id 2 is missing in the end.
        restarted.addSet(setAt(last, 0));
        restarted.addSet(setAt(1, 1, {}, 0, 1));
        restarted.addSet(setAt(3, 2, {}, 0, 1));
        QCOMPARE(cell(restarted, 0, MonitorColumn::Missing), QString("1"));
    }
}

void TestSyncMonitorModel::skewOffsetsAndTolerance() {
    yol::SyncMonitorModel m = readyModel();
    m.setTolerance(300);
    m.addSet(setAt(1, 0, {0, 100'000, 250'000, 250'400}));          // skew 250.4 µs
    m.addSet(setAt(2, 1'000'000, {0, -20'000, 400'000, 390'000}));  // skew 420 µs, over
    m.addSet(setAt(3, 2'000'000, {1'500, 0, 0, 0}));                // ch1 late: others negative
    m.addFailure();
    const yol::MonitorFigures f = m.figures();
    // The latest set's skew is 1.5 µs, shown rounded as 2; the largest is from the second set,
    // from -20 to 400 µs.
    QCOMPARE(yol::skewLine(f), QString("スキュー 最新 2 µs 最大 420 µs"));
    // Only 420 µs exceeds the tolerance of 300, as 250.4 stays below it. The failure has its own
    // count and does not add to the 3 sets.
    QCOMPARE(yol::toleranceLine(f), QString("許容 300 µs 超え 1 / 3 組 取込失敗 1 回"));
    // Offsets are taken from channel 0, not from the earliest channel: the late channel 0 still
    // shows 0, and channel 1 shows -1.5 µs rounded to -2.
    QCOMPARE(yol::monitorCell(f, 0, MonitorColumn::Offset), QString("0"));
    QCOMPARE(yol::monitorCell(f, 1, MonitorColumn::Offset), QString("-2"));
}

void TestSyncMonitorModel::resetKeepsFrameIds() {
    yol::SyncMonitorModel m = readyModel();
    m.addSet(setAt(1, 0, {0, 0, 500'000, 500'000}));
    m.addSet(setAt(3, 20'000'000, {}, 1));
    m.addFailure();
    m.reset();
    QCOMPARE(yol::skewLine(m.figures()), QString("スキュー 最新 - µs 最大 - µs"));
    // The tolerance was never set here, so 1000 µs is the model's default.
    QCOMPARE(yol::toleranceLine(m.figures()), QString("許容 1000 µs 超え 0 / 0 組 取込失敗 0 回"));
    QCOMPARE(cell(m, 0, MonitorColumn::Skipped), QString("0"));
    QCOMPARE(cell(m, 0, MonitorColumn::FrameId), QString("3"));
    QVERIFY(m.chart().empty());
    m.addSet(setAt(5, 40'000'000));
    // Only id 4 is missing, counted from the 3 kept over the reset. A forgotten id would give 0,
    // and an uncleared count would give 2, since id 2 was missing before.
    QCOMPARE(cell(m, 0, MonitorColumn::Missing), QString("1"));
}

void TestSyncMonitorModel::setUpStartsAgainAndFailedSetUpShowsNothing() {
    yol::SyncMonitorModel m = readyModel();
    m.addSet(setAt(7, 0));
    m.setUpStarting();
    // A failure reported during the set-up must not show either: its count is a dash below, not 1.
    m.addFailure();
    m.setUpEnded(false);
    const yol::MonitorFigures f = m.figures();
    // Count is the end mark of the enum, so a column added before it is checked here too.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < int(MonitorColumn::Count); ++c)
            QCOMPARE(yol::monitorCell(f, k, MonitorColumn(c)), QString("-"));
    QCOMPARE(yol::skewLine(f), QString("スキュー 最新 - µs 最大 - µs"));
    QCOMPARE(yol::toleranceLine(f), QString("許容 - µs 超え - / - 組 取込失敗 - 回"));
    m.setUpStarting();
    m.setUpEnded(true);
    m.addSet(setAt(1, 0));
    QCOMPARE(cell(m, 0, MonitorColumn::FrameId), QString("1"));
    // The new set-up forgets id 7, so id 1 is a first frame again with nothing missing before it.
    QCOMPARE(cell(m, 0, MonitorColumn::Missing), QString("0"));
}

void TestSyncMonitorModel::chartKeepsTheLast600() {
    yol::SyncMonitorModel m = readyModel();
    // Set i has a skew of i ns, so each chart value tells which set it came from.
    for (int i = 0; i < 650; ++i)
        m.addSet(setAt(uint64_t(i + 1), int64_t(i) * 1'000'000, {0, 0, int64_t(i), int64_t(i)}));
    const std::vector<int64_t> chart = m.chart();
    QCOMPARE(chart.size(), std::size_t(600));
    // The 50 oldest values, 0 to 49, have dropped out; the chart runs from oldest to newest, in
    // nanoseconds.
    QCOMPARE(chart.front(), int64_t(50));
    QCOMPARE(chart.back(), int64_t(649));
}

void TestSyncMonitorModel::csvLines() {
    QCOMPARE(yol::microsecondsText(1'234'567), QByteArray("1234.567"));
    // The whole part is zero here, so the minus sign has to be written separately from it to
    // survive.
    QCOMPARE(yol::microsecondsText(-250), QByteArray("-0.250"));
    QCOMPARE(yol::microsecondsText(0), QByteArray("0.000"));
    yol::TimingCsv csv(true);
    QCOMPARE(csv.header(),
             QByteArray("set,channel,frame_id,start_us,offset_us,skew_us,skipped,file\n"));
    const int64_t t0 = 5'000'000'000;
    // The lines are not checked, but the call is needed: the first set fixes the zero of start_us.
    // That zero is t0, its earliest start, and not channel 1's, which is 1 µs later; otherwise the
    // next set would begin at 19999.000.
    csv.rows(1, setAt(1, t0, {1'000, 0, 0, 0}));
    const QByteArray second =
        csv.rows(2, setAt(2, t0 + 20'000'000, {0, 0, 250'000, 250'001}, 1), {"a", "b", "", "d"});
    // Channels are numbered from 1, the set's skew is repeated on each line, and an empty file
    // name leaves the last field empty but keeps its comma.
    QCOMPARE(second, QByteArray("2,1,2,20000.000,0.000,250.001,1,a\n"
                                "2,2,2,20000.000,0.000,250.001,1,b\n"
                                "2,3,2,20250.000,250.000,250.001,1,\n"
                                "2,4,2,20250.001,250.001,250.001,1,d\n"));
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after it
// for the test to link.
QTEST_MAIN(TestSyncMonitorModel)
#include "tst_syncmonitormodel.moc"
