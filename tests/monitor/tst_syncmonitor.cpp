// The sync monitor on the simulated rig: its window from the panes' menu and F2, exact figures
// for SyncDelay, Jitter, SkipEvery, the frame rate, failed captures and the tolerance, and the
// timing log, read back, also when its writes fail, and where its file dialog starts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "AnswerFileDialog.h"
#include "ElidedLabel.h"
#include "LogFileDialog.h"
#include "MainWindowRig.h"
#include "SkewChart.h"
#include "SyncMonitor.h"
#include "SyncMonitorTable.h"
#include "SyncMonitorTexts.h"
#include "SyncMonitorWindow.h"
#include "TestFiles.h"
#include "TimingFile.h"
#include "TimingLog.h"

using yol::MonitorColumn;

namespace {

// Keeps every set the window captured.
struct SetCollector final : yol::FrameSetObserver {
    void setCaptured(const yol::FrameSet& set) override { sets.push_back(set.frames); }
    std::vector<std::array<yol::FrameInfo, 4>> sets;
};

yol::SyncMonitorWindow& openMonitor(MainWindowRig& rig) {
    if (!rig.w().syncMonitorWindow() || !rig.w().syncMonitorWindow()->isVisible())
        rig.w().actSyncMonitor->trigger();
    return *rig.w().syncMonitorWindow();
}

QString cellOf(MainWindowRig& rig, int channel, MonitorColumn column) {
    yol::SyncMonitorWindow& m = openMonitor(rig);
    m.refresh();
    return m.table().data(m.table().index(channel, int(column))).toString();
}

void grab(MainWindowRig& rig, int sets) {
    for (int i = 0; i < sets; ++i)
        rig.w().cmdGrab_Click();
}

// A file that takes `limit` bytes and fails every write after them, as a disk that fills.
class FillingFile final : public QFile {
public:
    FillingFile(const QString& path, qint64 limit) : QFile(path), m_left(limit) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (m_left == 0)
            return -1;
        const qint64 n = QFile::writeData(data, std::min(len, m_left));
        m_left -= n;
        return n;
    }

private:
    qint64 m_left;
};

// `sets` sets of 20 ms each into the log.
void addSets(yol::TimingLog& log, int sets) {
    for (int s = 0; s < sets; ++s) {
        std::array<yol::FrameInfo, 4> frames{};
        for (int k = 0; k < 4; ++k)
            frames[k] = {uint64_t(s + 1), int64_t(s) * 20'000'000 + k * 1000, 0};
        log.addSet(frames);
    }
}

// A log's text that ends with a whole line and has none cut off: the header, then rows of seven.
bool wholeLines(const QByteArray& text) {
    if (!text.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = text.split('\n').mid(1);
    return std::all_of(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.isEmpty() || line.count(',') == 6;
    });
}

// The box of a log that could not be opened or written.
const RecordedBox LogFailedBox{"ログの書込みに失敗しました｡ (3005)", "エラー",
                               MessageIcon::Warning};

QList<QByteArrayList> csvRows(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArrayList> rows;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            rows.append(line.split(','));
    return rows;
}

}  // namespace

class TestSyncMonitor : public QObject {
    Q_OBJECT
private slots:
    void paneMenuAndF2();
    void minimisedMonitorIsBroughtBack();
    void syncDelayAndJitter_data();
    void syncDelayAndJitter();
    void skipEveryCountsSkippedAndMissing();
    void rateOnTheTestClock();
    void rateOnTheRealClock();
    void failuresAndTolerance();
    void toleranceOfASetUpWithoutSets();
    void failedSetUpShowsNothing();
    void repaintsOnlyWhileVisible();
    void longSettingsPathKeepsTheWindowOnScreen();
    void everyColumnShowsWhole_data();
    void everyColumnShowsWhole();
    void logReadsBack();
    void logDialogStartsWhereTheLastLogWent();
    void logThatCannotBeWritten();
    void lastWriteOfALogThatEnds_data();
    void lastWriteOfALogThatEnds();
    void logOnAPipeWhoseReaderTakesNothing();
    void logIntoAFileAnotherWriterHolds_data();
    void logIntoAFileAnotherWriterHolds();
    void logKeepsWholeLinesWhenTheDiskFills();
};

void TestSyncMonitor::paneMenuAndF2() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    QStringList items;
    for (QAction* a : rig.w().paneMenu->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"同期モニタ", "この組を保存...", "記録開始...", "記録停止"}));
    QCOMPARE(rig.w().YolDisplayEx3->contextMenuPolicy(), Qt::CustomContextMenu);

    QVERIFY(QTest::qWaitForWindowActive(&rig.w()));
    QTest::keyClick(&rig.w(), Qt::Key_F2);
    yol::SyncMonitorWindow* monitor = rig.w().syncMonitorWindow();
    QVERIFY(monitor && monitor->isVisible());
    QCOMPARE(monitor->windowTitle(), QString("同期モニタ"));
    QVERIFY(!monitor->isModal());
    QCOMPARE(monitor->chart->accessibleName(), QString("スキューの推移"));
    QCOMPARE(monitor->cmdReset->text(), QString("リセット"));
    QCOMPARE(monitor->cmdLogStart->text(), QString("ログ開始..."));
    QCOMPARE(monitor->cmdLogStop->text(), QString("ログ停止"));
    QStringList columns;
    for (int c = 0; c < monitor->table().columnCount(); ++c)
        columns << monitor->table().headerData(c, Qt::Horizontal).toString();
    QCOMPARE(columns, (QStringList{"フレーム番号", "fps", "周期 (ms)", "ばらつき (ms)", "スキップ",
                                   "欠番", "ch1 との差 (µs)"}));
    QCOMPARE(monitor->table().headerData(3, Qt::Vertical).toString(), QString("ch4"));

    rig.w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.w()));
    QTest::keyClick(&rig.w(), Qt::Key_F2);
    QVERIFY(!monitor->isVisible());
    rig.w().actSyncMonitor->trigger();
    QVERIFY(monitor->isVisible());
}

// F2 on a minimised monitor brings it back rather than closing it, which would end its log; a
// second F2 then closes it as before.
void TestSyncMonitor::minimisedMonitorIsBroughtBack() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.logDialog.choice = rig.dir.filePath("timing.csv");
    monitor.cmdLogStart->click();
    grab(rig, 1);
    monitor.setWindowState(Qt::WindowMinimized);
    QVERIFY(monitor.isMinimized());

    rig.w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.w()));
    QTest::keyClick(&rig.w(), Qt::Key_F2);
    QVERIFY(monitor.isVisible());
    QVERIFY(!monitor.isMinimized());
    QVERIFY(monitor.cmdLogStop->isEnabled());
    grab(rig, 2);
    rig.w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.w()));
    QTest::keyClick(&rig.w(), Qt::Key_F2);
    QVERIFY(!monitor.isVisible());
    QCOMPARE(csvRows(rig.logDialog.choice).size(), 1 + 4 * 3);
}

void TestSyncMonitor::syncDelayAndJitter_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("lowUs");
    QTest::addColumn<int>("highUs");
    QTest::newRow("SyncDelay=250") << QByteArray("SyncDelay=250\n") << 250 << 250;
    QTest::newRow("SyncDelay=250, Jitter=80")
        << QByteArray("SyncDelay=250\nJitter=80\n") << 170 << 330;
}

// Every set's skew, as the window's observers see it and as the monitor shows it.
void TestSyncMonitor::syncDelayAndJitter() {
    QFETCH(QByteArray, keys);
    QFETCH(int, lowUs);
    QFETCH(int, highUs);
    MainWindowRig rig;
    SetCollector sets;
    rig.w().addFrameSetObserver(&sets);
    rig.load(rig.rampSettings(keys));
    grab(rig, 60);
    QCOMPARE(sets.sets.size(), std::size_t(61));
    int64_t largest = 0;
    for (const auto& set : sets.sets) {
        int64_t lo = set[0].startNs, hi = lo;
        for (const yol::FrameInfo& f : set) {
            lo = std::min(lo, f.startNs);
            hi = std::max(hi, f.startNs);
        }
        QVERIFY2(hi - lo >= lowUs * 1000 && hi - lo <= highUs * 1000,
                 qPrintable(QString::number(hi - lo)));
        largest = std::max(largest, hi - lo);
    }
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    monitor.refresh();
    if (lowUs == highUs) {
        QCOMPARE(monitor.lblSkew->text(), QString("スキュー 最新 250 µs 最大 250 µs"));
        QCOMPARE(cellOf(rig, 2, MonitorColumn::Offset), QString("250"));
        QCOMPARE(cellOf(rig, 3, MonitorColumn::Offset), QString("250"));
        QCOMPARE(cellOf(rig, 1, MonitorColumn::Offset), QString("0"));
    } else {
        QVERIFY(monitor.lblSkew->text().endsWith(
            QStringLiteral("最大 %1 µs").arg(yol::wholeMicroseconds(largest))));
    }
    QCOMPARE(cellOf(rig, 0, MonitorColumn::Offset), QString("0"));
}

// Every tenth frame is skipped: each one counts under スキップ and leaves its id under 欠番.
void TestSyncMonitor::skipEveryCountsSkippedAndMissing() {
    MainWindowRig rig;
    SetCollector sets;
    rig.w().addFrameSetObserver(&sets);
    rig.load(rig.rampSettings("SkipEvery=10\n"));
    grab(rig, 44);
    const uint64_t last = sets.sets.back()[0].frameId;
    QCOMPARE(last, uint64_t(45 + 44 / 9));
    const QString skipped = QString::number(last / 10);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(cellOf(rig, k, MonitorColumn::FrameId), QString::number(last));
        QCOMPARE(cellOf(rig, k, MonitorColumn::Skipped), skipped);
        QCOMPARE(cellOf(rig, k, MonitorColumn::Missing), skipped);
    }
}

void TestSyncMonitor::rateOnTheTestClock() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("[Board0]\nFrameRate=50\n[Board1]\nFrameRate=50\n"));
    grab(rig, 150);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(cellOf(rig, k, MonitorColumn::Fps), QString("50.0"));
        QCOMPARE(cellOf(rig, k, MonitorColumn::Period), QString("20.00"));
        QCOMPARE(cellOf(rig, k, MonitorColumn::Spread), QString("0.00"));
    }
}

// On the process's own clock, with real sleeps, the rate and the period still agree.
void TestSyncMonitor::rateOnTheRealClock() {
    QTemporaryDir dir;
    const QString path =
        writeTextFile(dir, "rig.ini", "[Rig]\nWidth=32\nHeight=16\nFrameRate=200\n");
    auto link = std::make_shared<yol::BoardLink>();
    YolVideo b0(0, link), b1(1, link);
    YolImage i0, i1;
    for (auto [b, i] : {std::pair{&b0, &i0}, std::pair{&b1, &i1}}) {
        b->VideoConfFile(path);
        b->Open();
        b->SetSyncMode(b == &b0 ? 2 : 1);
        b->SetTriggerMode(b == &b0 ? 1 : 2);
        i->PageCount(2);
        b->SetupImage(*i);
    }
    yol::SyncMonitorModel model;
    model.setUpStarting();
    model.setUpEnded(true);
    for (int n = 0; n < 40; ++n) {
        b1.GrabStart(i1);
        b0.Grab(i0);
        b1.GrabWait();
        model.addSet({i0.frameInfo(0), i0.frameInfo(1), i1.frameInfo(0), i1.frameInfo(1)});
    }
    const yol::ChannelFigures f = model.figures().channels[3];
    QVERIFY(f.fps && f.periodMs);
    QVERIFY2(std::abs(*f.fps * *f.periodMs - 1000) <= 10, qPrintable(QString::number(*f.fps)));
    QVERIFY(*f.fps > 20 && *f.fps <= 201);
}

void TestSyncMonitor::failuresAndTolerance() {
    MainWindowRig rig;
    // The first capture of set-up is capture 1; the fourth and later fail.
    rig.load(rig.rampSettings("SyncDelay=250\nSkewTolerance=200\nGrabError=77\nGrabErrorFrom=4\n"));
    grab(rig, 4);
    QCOMPARE(rig.boxes.texts(), (QStringList{"取込エラー発生 (77)", "取込エラー発生 (77)"}));
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    monitor.refresh();
    QCOMPARE(monitor.lblTolerance->text(), QString("許容 200 µs 超え 3 / 3 組 取込失敗 2 回"));
    monitor.cmdReset->click();
    QCOMPARE(monitor.lblTolerance->text(), QString("許容 200 µs 超え 0 / 0 組 取込失敗 0 回"));
    QCOMPARE(monitor.chart->skews().size(), std::size_t(0));
}

// A re-selection whose first capture times out (no sync cable) sets the boards up all the same,
// and no set comes: the line gives the new file's tolerance, not the last one's.
void TestSyncMonitor::toleranceOfASetUpWithoutSets() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("SkewTolerance=200\n"));
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.settingsDialog.choice =
        rig.rampSettings("Sync=0\nGrabTimeout=6000\nSkewTolerance=5000\n", "nosync.ini");
    QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    QCOMPARE(rig.boxes.texts(), QStringList{"Timeout発生"});
    QVERIFY(rig.w().cmdGrab->isEnabled());
    monitor.refresh();
    QCOMPARE(monitor.lblTolerance->text(), QString("許容 5000 µs 超え 0 / 0 組 取込失敗 1 回"));
}

void TestSyncMonitor::failedSetUpShowsNothing() {
    MainWindowRig rig;
    rig.load(rig.rampSettings("[Board1]\nOpenError=9\n"));
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < int(MonitorColumn::Count); ++c)
            QCOMPARE(cellOf(rig, k, MonitorColumn(c)), QString("-"));
    QCOMPARE(openMonitor(rig).lblSkew->text(), QString("スキュー 最新 - µs 最大 - µs"));
}

// Closed, the window does not repaint its figures; open, only when they changed.
void TestSyncMonitor::repaintsOnlyWhileVisible() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    QTest::qWait(3 * yol::SyncMonitorWindow::RefreshMs);
    const int idle = monitor.refreshes();
    QTest::qWait(3 * yol::SyncMonitorWindow::RefreshMs);
    QCOMPARE(monitor.refreshes(), idle);
    grab(rig, 1);
    QTRY_COMPARE(monitor.refreshes(), idle + 1);
    rig.w().actSyncMonitor->trigger();
    QVERIFY(!monitor.isVisible());
    grab(rig, 5);
    QTest::qWait(3 * yol::SyncMonitorWindow::RefreshMs);
    QCOMPARE(monitor.refreshes(), idle + 1);
}

// A settings file deep in folders: the line leaves out the middle of its path, the whole of it in
// the tool tip, and the window stays as wide as its figures need, its buttons on the screen.
void TestSyncMonitor::longSettingsPathKeepsTheWindowOnScreen() {
    MainWindowRig rig;
    QString folder;
    for (int level = 1; level <= 12; ++level)
        folder += QStringLiteral("a_long_folder_name_of_level_%1/").arg(level);
    QVERIFY(QDir(rig.dir.path()).mkpath(folder));
    const QString settings = rig.rampSettings({}, folder + QStringLiteral("rig.ini"));
    rig.load(settings);
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));

    const QString full = QStringLiteral("設定ファイル %1   表示倍率 1").arg(settings);
    const QString shown = monitor.lblSource->text();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("設定ファイル ")));
    QVERIFY(shown.endsWith(QStringLiteral("rig.ini   表示倍率 1")));
    QCOMPARE(monitor.lblSource->toolTip(), full);
    QVERIFY(monitor.width() <= monitor.screen()->availableGeometry().width());
    QVERIFY(monitor.rect().contains(monitor.cmdLogStop->geometry()));

    monitor.resize(monitor.width() + 3000, monitor.height());
    QTRY_COMPARE(monitor.lblSource->text(), full);
    QCOMPARE(monitor.lblSource->toolTip(), QString());
}

void TestSyncMonitor::everyColumnShowsWhole_data() {
    QTest::addColumn<int>("points");  // 0: the program's own font
    QTest::newRow("the program's font") << 0;
    QTest::newRow("a larger font") << 16;
}

// The table never scrolls: the window opens as wide as its columns, so that no figure of the
// last one ("ch1 との差 (µs)", right-aligned) loses its last digits.
void TestSyncMonitor::everyColumnShowsWhole() {
    QFETCH(int, points);
    const QFont before = QApplication::font();
    const auto restored = qScopeGuard([&] { QApplication::setFont(before); });
    if (points > 0) {
        QFont larger = before;
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    const QTableView* view = monitor.tableView;
    const int last = view->model()->columnCount() - 1;
    const int right = view->columnViewportPosition(last) + view->columnWidth(last);
    QVERIFY2(right <= view->viewport()->width(),
             qPrintable(QStringLiteral("columns end at %1, the table shows %2")
                            .arg(right)
                            .arg(view->viewport()->width())));
}

void TestSyncMonitor::logReadsBack() {
    MainWindowRig rig;
    SetCollector sets;
    rig.w().addFrameSetObserver(&sets);
    rig.load(
        rig.rampSettings("SyncDelay=120\nJitter=30\nSkipEvery=4\nGrabError=5\nGrabErrorFrom=9\n"));
    grab(rig, 2);  // before the log
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.logDialog.choice = rig.dir.filePath("timing.csv");
    monitor.cmdLogStart->click();
    QVERIFY(!monitor.cmdLogStart->isEnabled());
    QVERIFY(monitor.cmdLogStop->isEnabled());
    const std::size_t first = sets.sets.size();
    grab(rig, 5);  // the last fails and writes nothing
    monitor.cmdLogStop->click();
    QVERIFY(monitor.cmdLogStart->isEnabled());
    grab(rig, 1);  // after the log

    const QList<QByteArrayList> rows = csvRows(rig.logDialog.choice);
    QCOMPARE(rows.value(0).join(','),
             QByteArray("set,channel,frame_id,start_us,offset_us,skew_us,skipped"));
    QCOMPARE(rows.size(), 1 + 4 * 5);
    int64_t origin = sets.sets[first][0].startNs;
    for (const yol::FrameInfo& f : sets.sets[first])
        origin = std::min(origin, f.startNs);
    for (int s = 0; s < 5; ++s) {
        const auto& set = sets.sets[first + std::size_t(s)];
        int64_t lo = set[0].startNs, hi = lo;
        for (const yol::FrameInfo& f : set) {
            lo = std::min(lo, f.startNs);
            hi = std::max(hi, f.startNs);
        }
        for (int k = 0; k < 4; ++k) {
            const QByteArrayList& r = rows[1 + 4 * s + k];
            QCOMPARE(r.size(), 7);
            QCOMPARE(r[0].toInt(), s + 1);
            QCOMPARE(r[1].toInt(), k + 1);
            QCOMPARE(r[2].toULongLong(), set[k].frameId);
            QCOMPARE(std::llround(r[3].toDouble() * 1000), set[k].startNs - origin);
            QCOMPARE(std::llround(r[4].toDouble() * 1000), set[k].startNs - set[0].startNs);
            QCOMPARE(std::llround(r[5].toDouble() * 1000), hi - lo);
            QCOMPARE(r[6].toInt(), set[k].skipped);
        }
    }
}

// Qt's own dialog: a CSV file, ".csv" added to a bare name, at first in the home folder and then
// where the last log went, whatever the working folder is.
void TestSyncMonitor::logDialogStartsWhereTheLastLogWent() {
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).absoluteFilePath();
    yol::QtLogFileDialog dialog;
    QStringList starts, filters;
    answerFileDialog([&](QFileDialog& d) {
        starts << QFileInfo(d.directory().path()).absoluteFilePath();
        filters << d.nameFilters();
        d.selectFile(QDir(folder).filePath("timing"));
        static_cast<QDialog&>(d).accept();
    });
    QCOMPARE(QFileInfo(dialog.askLogFile(nullptr)).absoluteFilePath(),
             QDir(folder).filePath("timing.csv"));

    answerFileDialog([&](QFileDialog& d) {
        starts << QFileInfo(d.directory().path()).absoluteFilePath();
        d.reject();
    });
    QVERIFY(dialog.askLogFile(nullptr).isEmpty());

    QCOMPARE(starts, (QStringList{QFileInfo(QDir::homePath()).absoluteFilePath(), folder}));
    QCOMPARE(filters, QStringList{"CSV (*.csv)"});
}

void TestSyncMonitor::logThatCannotBeWritten() {
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.logDialog.choice = "/dev/full";
    monitor.cmdLogStart->click();
    grab(rig, 3);
    QTRY_COMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes()[0], LogFailedBox);
    QVERIFY(!rig.w().syncMonitor().logging());
    QVERIFY(monitor.cmdLogStart->isEnabled());

    rig.logDialog.choice = rig.dir.path();  // a folder
    monitor.cmdLogStart->click();
    QCOMPARE(rig.boxes.count(), 2);
    QVERIFY(!rig.w().syncMonitor().logging());

    // A named pipe that no one reads: refused at once, not waited for.
    rig.logDialog.choice = rig.dir.filePath("pipe.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(rig.logDialog.choice).constData(), 0600), 0);
    monitor.cmdLogStart->click();
    QCOMPARE(rig.boxes.count(), 3);
    QVERIFY(!rig.w().syncMonitor().logging());
    // Beside each box, which names nothing, the file and why.
    QCOMPARE(
        rig.errorLines,
        (QStringList{
            "yolsample: /dev/full: " + qt_error_string(ENOSPC) + " (3005)",
            "yolsample: " + rig.dir.path() + ": " + qt_error_string(EISDIR) + " (3005)",
            "yolsample: " + rig.logDialog.choice + ": a named pipe that no one reads (3005)"}));
    // With its reader there, the pipe takes the log.
    const int reader =
        ::open(QFile::encodeName(rig.logDialog.choice).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    monitor.cmdLogStart->click();
    grab(rig, 1);
    monitor.cmdLogStop->click();
    QByteArray lines(4096, '\0');
    lines.resize(std::max<ssize_t>(0, ::read(reader, lines.data(), std::size_t(lines.size()))));
    ::close(reader);
    QCOMPARE(rig.boxes.count(), 3);
    QCOMPARE(lines.count('\n'), 1 + 4);
}

// A reader that stopped (a stopped job, a stuck collector) fills the pipe: the log's end waits for
// it a bounded time, as the window's close and "ログ停止" do, and the reader finds whole lines.
void TestSyncMonitor::lastWriteOfALogThatEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("ログ停止") << "stop";
    QTest::newRow("the monitor's close") << "monitor";
    QTest::newRow("re-selection") << "reselect";
    QTest::newRow("the window's close") << "window";
}

// The log ends before its writer has written its lines, and their write fails (a full disk): the
// user is told as at any failed write, by the box, or where the window goes, on stderr alone.
void TestSyncMonitor::lastWriteOfALogThatEnds() {
    QFETCH(QString, how);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.logDialog.choice = "/dev/full";
    monitor.cmdLogStart->click();
    grab(rig, 1);
    if (how == "stop")
        monitor.cmdLogStop->click();
    else if (how == "monitor")
        monitor.close();
    else if (how == "reselect")
        QTest::mouseClick(rig.w().cmdResetVideoConfFile, Qt::LeftButton);
    else
        rig.w().close();
    QTest::qWait(50);

    QVERIFY(!rig.w().syncMonitor().logging());
    QCOMPARE(rig.boxes.boxes(),
             how == "window" ? QList<RecordedBox>{} : QList<RecordedBox>{LogFailedBox});
    QCOMPARE(rig.errorLines,
             QStringList{"yolsample: /dev/full: " + qt_error_string(ENOSPC) + " (3005)"});
}

void TestSyncMonitor::logOnAPipeWhoseReaderTakesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QString reason;
    std::unique_ptr<QIODevice> device = yol::TimingLog::openFile(path, &reason);
    QVERIFY2(device, qPrintable(reason));
    std::atomic<int> failures = 0;
    QElapsedTimer ending;
    {
        yol::TimingLog log(std::move(device), [&] { ++failures; });
        // Far more than the pipe holds.
        addSets(log, 5000);
        QTest::qWait(3 * yol::TimingLog::FlushMs);
        ending.start();
    }
    const qint64 endedMs = ending.elapsed();
    QVERIFY2(endedMs < yol::TimingLog::ReaderWaitMs + 5000, qPrintable(QString::number(endedMs)));
    QCOMPARE(failures.load(), 1);

    QByteArray taken;
    char chunk[65536];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
        taken.append(chunk, n);
    ::close(reader);
    QVERIFY(taken.size() > 4096);
    QVERIFY(wholeLines(taken));
}

void TestSyncMonitor::logIntoAFileAnotherWriterHolds_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("a recording's timing file") << "recording";
    QTest::newRow("another monitor's log") << "log";
}

// Chosen as the log by mistake, a file another writer holds is refused and left whole.
void TestSyncMonitor::logIntoAFileAnotherWriterHolds() {
    QFETCH(QString, writer);
    MainWindowRig rig;
    rig.load(rig.rampSettings());
    const QString path = rig.dir.filePath("timing.csv");
    yol::TimingFile recording;
    std::unique_ptr<QIODevice> otherLog;
    if (writer == "recording") {
        QCOMPARE(recording.open(path, "set,file\n"), QString());
        QCOMPARE(recording.append("1,a.bmp\n"), QString());
    } else {
        otherLog = yol::TimingLog::openFile(path);
        QVERIFY(otherLog);
        QCOMPARE(otherLog->write("set,channel\n"), qint64(12));
    }
    const QList<QByteArrayList> before = csvRows(path);
    yol::SyncMonitorWindow& monitor = openMonitor(rig);
    rig.logDialog.choice = path;

    monitor.cmdLogStart->click();
    grab(rig, 2);

    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes()[0], LogFailedBox);
    QCOMPARE(rig.errorLines, QStringList{"yolsample: " + path +
                                         ": a recording or another log is writing into it (3005)"});
    QVERIFY(!rig.w().syncMonitor().logging());
    QCOMPARE(csvRows(path), before);

    // Once the other writer is done, the file is the log's.
    recording.close();
    otherLog.reset();
    monitor.cmdLogStart->click();
    grab(rig, 1);
    monitor.cmdLogStop->click();
    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(csvRows(path).size(), 1 + 4);
}

// The file ends with the last line written whole before the failure.
void TestSyncMonitor::logKeepsWholeLinesWhenTheDiskFills() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    auto file = std::make_unique<FillingFile>(path, 1000);
    QVERIFY(file->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    std::atomic<int> failures = 0;
    {
        yol::TimingLog log(std::move(file), [&] { ++failures; });
        addSets(log, 40);
        QTRY_VERIFY(log.failed());
    }
    QCOMPARE(failures.load(), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 100 && bytes.size() <= 1000);
    QVERIFY(wholeLines(bytes));
}

QTEST_MAIN(TestSyncMonitor)
#include "tst_syncmonitor.moc"
