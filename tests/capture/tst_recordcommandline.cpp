// The command line: its arguments and exit statuses, the files it records, its progress lines,
// and the program itself run without a display.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "ManualClock.h"
#include "RecordCommandLine.h"
#include "RecordedFolder.h"
#include "StopSignalRows.h"
#include "StoppableClock.h"
#include "TestFiles.h"

namespace {

// What a run printed and returned.
struct Run {
    // A run that never sets this keeps -1, which equals none of the statuses the tests compare
    // with (0, 1, 2 or 128 plus a signal).
    int status = -1;
    QString out;
    QString err;
};

// The command line in this process, on a clock that moves only when a wait sleeps.
Run runHere(const QStringList& args, bool terminal = false) {
    ManualClock clock;
    yol::CommandLineIo io;
    // Both streams are temporary files, so what the run prints can be read back as a whole once
    // runCommandLine has returned.
    io.out = std::tmpfile();
    io.err = std::tmpfile();
    // The caller states whether the error stream is a terminal, since a temporary file never is
    // one; that lets progressOnATerminal get the terminal form without a real terminal.
    io.errIsTerminal = terminal;
    Run run;
    run.status = yol::runCommandLine(args, QStringLiteral("9.8.7"), io, clock);
    run.out = QString::fromLocal8Bit(readAndClose(io.out));
    run.err = QString::fromLocal8Bit(readAndClose(io.err));
    return run;
}

// The extra lines go at the end and so fall into the [Rig] section; each must end with its own
// newline. The 40 by 24 size here is the one the timingMismatch calls pass, so the two change
// together.
QByteArray rampRig(const QByteArray& extra = {}) {
    return "[Rig]\nPattern=Ramp\nWidth=40\nHeight=24\nFrameRate=100\n" + extra;
}

// A stop signal that comes when the clock reaches stopAt.
const ManualClock* stoppingClock = nullptr;
// In milliseconds of the clock that stoppingClock points to. Both are file-level because
// interruptAtStopTime takes no arguments and can learn them in no other way.
double stopAt = 0;
// Gives 0 while no stop is due, and SIGINT at every later call too, so a stop is not lost if it is
// asked for more than once. stoppingClock must be set before the first call, as it is not checked
// for null.
int interruptAtStopTime() {
    return stoppingClock->nowMs() >= stopAt ? SIGINT : 0;
}

// Trimming comes first: without it the newline that ends the text would make the last section
// empty. "a\nb\n" gives "b".
QString lastLine(const QString& text) {
    return text.trimmed().section(QLatin1Char('\n'), -1);
}

}  // namespace

// A slot ending in _data fills the rows for the slot of the same name without it. Most slots call
// the command line in this process on a ManualClock, which needs no real waiting; those that need
// a real environment, signal or pipe start the built program through QProcess.
class TestRecordCommandLine : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersion();
    void badArguments_data();
    void badArguments();
    void recordsSets_data();
    void recordsSets();
    void progressOnATerminal();
    void continuesAFolder();
    void failures_data();
    void failures();
    void folderCannotBeMade_data();
    void folderCannotBeMade();
    void folderBehindALinkToNothing_data();
    void folderBehindALinkToNothing();
    void programWithoutDisplay();
    void stopSignals_data();
    void stopSignals();
    void progressReaderGone();
    void stopWhileACaptureWaits();
};

void TestRecordCommandLine::helpAndVersion() {
    const Run help = runHere({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: yolsample\n"));
    QVERIFY(help.out.contains("--record FOLDER --settings FILE [--sets N] [--format bmp|png]"));
    QCOMPARE(help.err, QString());

    // The number printed is the one runHere passes in; the program's own is compared in
    // programWithoutDisplay.
    const Run version = runHere({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("yolsample 9.8.7\n"));
    QCOMPARE(version.err, QString());
}

// Each row holds a single mistake in an otherwise complete command where it can, so that the
// message compared is the one for that mistake and not for another found earlier.
void TestRecordCommandLine::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no settings") << QStringList{"--record", "f"} << "--settings FILE is missing";
    QTest::newRow("no folder") << QStringList{"--settings", "s.ini"}
                               << "--record FOLDER is missing";
    QTest::newRow("no value") << QStringList{"--settings", "s.ini", "--record"}
                              << "--record needs a value";
    QTest::newRow("unknown option")
        << QStringList{"--record", "f", "--settings", "s", "--fast"} << "unknown option '--fast'";
    QTest::newRow("stray argument")
        << QStringList{"--record", "f", "--settings", "s", "more"} << "unexpected argument 'more'";
    // Zero lies just below the accepted range; the upper end, 1000000000, is used as a valid value
    // in stopSignals.
    QTest::newRow("no sets") << QStringList{"--record", "f", "--settings", "s", "--sets", "0"}
                             << "--sets takes a whole number from 1 to 1000000000";
    QTest::newRow("sets not a number")
        << QStringList{"--record", "f", "--settings", "s", "--sets=ten"}
        << "--sets takes a whole number from 1 to 1000000000";
    QTest::newRow("unknown format")
        << QStringList{"--record", "f", "--settings", "s", "--format", "tiff"}
        << "--format takes bmp or png";
    // The option is written once as two arguments and once with an equals sign, so both spellings
    // have to count as the same option.
    QTest::newRow("given twice") << QStringList{"--record", "f", "--settings", "s",
                                                "--sets",   "1", "--sets=2"}
                                 << "--sets given twice";
}

void TestRecordCommandLine::badArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    const Run run = runHere(args);
    QCOMPARE(run.status, 2);
    // With a mistake the usage text goes to the error stream and standard output stays empty, the
    // reverse of --help.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.section(QLatin1Char('\n'), 0, 0), "yolsample: " + problem);
    // The leading newline makes the usage text start a line of its own after the message compared
    // above.
    QVERIFY(run.err.contains("\nUsage: yolsample\n"));
}

void TestRecordCommandLine::recordsSets_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("sets");
    QTest::addColumn<QString>("extension");
    QTest::newRow("one set, the default") << QStringList{} << 1 << "bmp";
    // 25 is not a multiple of ten, so the tenths do not all fall on whole sets; a line for every
    // set would also break the limit of ten lines in recordsSets.
    QTest::newRow("25 sets") << QStringList{"--sets", "25"} << 25 << "bmp";
    QTest::newRow("PNG") << QStringList{"--sets=3", "--format=png"} << 3 << "png";
}

// Exit status 0, four files a set that the timing file names, and a line at each tenth.
void TestRecordCommandLine::recordsSets() {
    QFETCH(QStringList, options);
    QFETCH(int, sets);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    // Neither this folder nor any of its parents exists yet, so the run has to make the whole
    // chain.
    const QString folder = dir.filePath("made/by/the/run");

    const Run run = runHere(QStringList{"--record", folder, "--settings", settings} + options);

    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty() && lines.size() <= 10);
    // The single arg call fills both places marked %1, so 25 sets are looked for as "25/25 sets
    // recorded".
    QVERIFY2(
        lastLine(run.err).startsWith(QStringLiteral("yolsample: %1/%1 sets recorded, ").arg(sets)),
        qPrintable(run.err));
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 4 * sets);
    QVERIFY(recorded.pageFiles.first().endsWith("." + extension));
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
    // Set-up's first capture is not recorded: set 1 holds the second frame.
    QCOMPARE(recorded.rows.first().frameId, 2u);
}

void TestRecordCommandLine::progressOnATerminal() {
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    const Run run =
        runHere({"--record", dir.filePath("rec"), "--settings", settings, "--sets", "4"}, true);
    QCOMPARE(run.status, 0);
    // On a terminal the line is redrawn in place: a carriage return starts it and, as the next
    // check shows, a newline closes the output.
    QVERIFY(run.err.startsWith("\r["));
    QVERIFY(run.err.endsWith("\n"));
    // What follows the last carriage return is the final state of the line; the earlier redraws
    // are cut off with it.
    const QString last = run.err.trimmed().section(QLatin1Char('\r'), -1);
    QVERIFY2(last.startsWith("[##############################] 4/4 sets "), qPrintable(last));
    QVERIFY(last.endsWith(" sets/s"));
}

void TestRecordCommandLine::continuesAFolder() {
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    const QStringList args = {"--record", dir.filePath("rec"), "--settings", settings, "--sets",
                              "2"};
    QCOMPARE(runHere(args).status, 0);
    // The same arguments again, on the folder the first run filled: the second run must add to it
    // and not overwrite it.
    QCOMPARE(runHere(args).status, 0);
    const RecordedFolder recorded = readRecordedFolder(dir.filePath("rec"));
    // Two runs of 2 sets with 4 files each make 16; overwriting would have left 8. The numbering
    // goes on as well, so the last file belongs to set 4.
    QCOMPARE(recorded.pageFiles.size(), 16);
    QCOMPARE(recorded.pageFiles.last(), QStringLiteral("000004_ch4.bmp"));
    QCOMPARE(timingMismatch(recorded, dir.filePath("rec"), 40, 24), QString());
}

void TestRecordCommandLine::failures_data() {
    QTest::addColumn<QByteArray>("rig");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("setsKept");
    // An empty rig text stands for a settings file that is never written; failures then passes a
    // path to nothing.
    QTest::newRow("no settings file") << QByteArray() << "yolsample: board 0 did not open: " << 0;
    QTest::newRow("set-up refused")
        << rampRig("SetupError=55\n") << "yolsample: four-channel set-up failed on board 0" << 0;
    // The 5000 ms pass on the ManualClock, so this row does not hold up the test.
    QTest::newRow("first capture times out")
        << rampRig("Sync=0\n")
        << "yolsample: the first capture's trigger did not come within 5000 ms (2003)" << 0;
    // Set-up makes capture 1 and sets 1 and 2 are captures 2 and 3, so a fault from capture 4 on
    // hits set 3 and leaves two sets, which is 8 files.
    QTest::newRow("third set fails") << rampRig("GrabError=77\nGrabErrorFrom=4\n")
                                     << "yolsample: the capture of set 3 failed" << 2;
}

// Status 1 and one line `yolsample: {message} ({code})`; what was recorded before stays.
void TestRecordCommandLine::failures() {
    QFETCH(QByteArray, rig);
    QFETCH(QString, message);
    QFETCH(int, setsKept);
    QTemporaryDir dir;
    const QString settings =
        rig.isEmpty() ? dir.filePath("missing.ini") : writeTextFile(dir, "rig.ini", rig);
    const QString folder = dir.filePath("rec");

    const Run run = runHere({"--record", folder, "--settings", settings, "--sets", "5"});

    QCOMPARE(run.status, 1);
    const QString last = lastLine(run.err);
    QVERIFY2(last.startsWith(message), qPrintable(last));
    // The line must end with a code in brackets, which may be negative; the text between the
    // message and the code is left open because it differs from row to row.
    QVERIFY2(QRegularExpression(" \\(-?[0-9]+\\)$").match(last).hasMatch(), qPrintable(last));
    QCOMPARE(readRecordedFolder(folder).pageFiles.size(), 4 * setsKept);
    if (setsKept > 0) {
        QVERIFY(last.endsWith(" (77)"));
        QCOMPARE(timingMismatch(readRecordedFolder(folder), folder, 40, 24), QString());
    }
}

void TestRecordCommandLine::folderCannotBeMade_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("a file of that name") << "file";
    QTest::newRow("below a file") << "file/rec";
    // A message built by arg calls one after another would take the "%2" in this path for a
    // placeholder and put the next value into it.
    QTest::newRow("below a file with a percent sign") << "50%2/rec";
}

// The line says why, as the other file failures do.
void TestRecordCommandLine::folderCannotBeMade() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // Only the first part of the path is made, as an ordinary file: for "file/rec" that is "file",
    // so a folder below it is impossible.
    writeTextFile(dir, folder.section(u'/', 0, 0), "not a folder");
    const QString path = dir.filePath(folder);

    const Run run =
        runHere({"--record", path, "--settings", writeTextFile(dir, "rig.ini", rampRig())});

    QCOMPARE(run.status, 1);
    // The whole error output is compared, so no progress or second message may come with the line.
    QCOMPARE(run.err, QStringLiteral("yolsample: %1: the folder cannot be made: Not a directory "
                                     "(3005)\n")
                          .arg(path));
}

void TestRecordCommandLine::folderBehindALinkToNothing_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("the link") << "rec";
    QTest::newRow("below the link") << "rec/run1";
}

// A link onto a disk that is not mounted: the system would say "File exists".
void TestRecordCommandLine::folderBehindALinkToNothing() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString link = dir.filePath("rec");
    const QString gone = dir.filePath("usb/rec");
    // The link is made although its target, and the folder "usb" above that, do not exist.
    QVERIFY(QFile::link(gone, link));
    const QString path = dir.filePath(folder);

    const Run run =
        runHere({"--record", path, "--settings", writeTextFile(dir, "rig.ini", rampRig())});

    QCOMPARE(run.status, 1);
    // The three values go in with one arg call, which never looks for placeholders inside a value
    // already inserted. In the row "below the link" the first path is rec/run1 while the link
    // named is still rec.
    QCOMPARE(run.err, QStringLiteral("yolsample: %1: the folder cannot be made: %2 is a link to "
                                     "%3, which is not there (3005)\n")
                          .arg(path, link, gone));
    // The run must not make the folder the link points to, or recordings would land where the
    // missing disk belongs.
    QVERIFY(!QFileInfo::exists(gone));
}

// The program itself: no display, no platform named, and the CMake project's version.
void TestRecordCommandLine::programWithoutDisplay() {
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that the result does not depend on the display or platform of the machine that
    // runs the test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    const auto program = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(YOL_PROGRAM), args);
        if (!p.waitForFinished(60000))
            p.kill();
        // An exit that was not normal, such as a crash, becomes -1 and so fails each status
        // comparison below.
        return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   QString::fromLocal8Bit(p.readAllStandardOutput()),
                   QString::fromLocal8Bit(p.readAllStandardError())};
    };

    const Run recorded =
        program({"--record", dir.filePath("rec"), "--settings", settings, "--sets", "3"});
    QCOMPARE(recorded.status, 0);
    QVERIFY2(lastLine(recorded.err).startsWith("yolsample: 3/3 sets recorded"),
             qPrintable(recorded.err));
    QCOMPARE(readRecordedFolder(dir.filePath("rec")).pageFiles.size(), 12);
    QCOMPARE(timingMismatch(readRecordedFolder(dir.filePath("rec")), dir.filePath("rec"), 40, 24),
             QString());

    const Run version = program({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("yolsample " YOL_VERSION "\n"));
    QCOMPARE(program({"--help"}).status, 0);
    // The folder is there from the first run; it is the missing --settings that makes this a usage
    // error with status 2, while an unreadable settings file below gives 1.
    const Run bad = program({"--record", dir.filePath("rec")});
    QCOMPARE(bad.status, 2);
    QVERIFY(bad.err.contains("Usage: yolsample"));
    const Run failed =
        program({"--record", dir.filePath("rec"), "--settings", dir.filePath("missing.ini")});
    QCOMPARE(failed.status, 1);
    QVERIFY(failed.err.startsWith("yolsample: board 0 did not open"));
}

void TestRecordCommandLine::stopSignals_data() {
    // These shared rows supply the columns "signal" and "name" that stopSignals fetches.
    addStopSignalRows();
}

// A stop signal in the middle of a long recording: every set captured before it is written
// whole and named by the timing file, and the status says which signal it was.
void TestRecordCommandLine::stopSignals() {
    QFETCH(int, signal);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    const QString folder = dir.filePath("rec");
    QProcess p;
    // The highest number of sets accepted, so the recording cannot finish by itself before the
    // signal comes.
    p.start(QStringLiteral(YOL_PROGRAM),
            {"--record", folder, "--settings", settings, "--sets", "1000000000"});
    QVERIFY(p.waitForStarted());
    // Once the last file of set 5 is there, the recording is well under way and at least 5 times 4
    // files must remain, the 20 checked below.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(folder).exists("000005_ch4.bmp"), 20000);

    ::kill(pid_t(p.processId()), signal);

    QVERIFY(p.waitForFinished(30000));
    // The program has to catch the signal and end by itself; ended by the signal's default action,
    // it would count as crashed here.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // The status a shell reports for a command ended by a signal: SIGINT, number 2, gives 130.
    QCOMPARE(p.exitCode(), 128 + signal);
    const QString last = lastLine(QString::fromLocal8Bit(p.readAllStandardError()));
    const QRegularExpressionMatch stopped =
        QRegularExpression(QStringLiteral("^yolsample: stopped by %1: ([0-9]+) of 1000000000 sets "
                                          "recorded$")
                               .arg(name))
            .match(last);
    QVERIFY2(stopped.hasMatch(), qPrintable(last));
    const RecordedFolder recorded = readRecordedFolder(folder);
    QVERIFY(recorded.pageFiles.size() >= 20);
    // Ties the count in the message to the files on disk: "7 of 1000000000" needs exactly 28, so a
    // set half written or not counted fails.
    QCOMPARE(recorded.pageFiles.size(), 4 * stopped.captured(1).toInt());
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
}

// The reader of the progress lines goes away at once, as `| head -1` would: the recording goes on
// to its end all the same.
void TestRecordCommandLine::progressReaderGone() {
    QTemporaryDir dir;
    const QString settings = writeTextFile(dir, "rig.ini", rampRig());
    const QString folder = dir.filePath("rec");
    QProcess p;
    QProcess head;
    // Progress goes to the error stream, but only standard output is piped to the other process;
    // merging the two sends the progress lines down the pipe. This and the pipe itself must be set
    // up before either process starts.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {"-n", "1"});
    p.start(QStringLiteral(YOL_PROGRAM),
            {"--record", folder, "--settings", settings, "--sets", "30"});
    QVERIFY(p.waitForStarted());

    // head ends after one line and closes its end of the pipe, so later progress lines meet a
    // broken pipe. Its signal, SIGPIPE, would by default end the program, which the exit checks
    // below would show.
    QVERIFY(head.waitForFinished(30000));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const RecordedFolder recorded = readRecordedFolder(folder);
    QCOMPARE(recorded.pageFiles.size(), 120);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
}

// Board 1 waits a second for each trigger pulse: a stop in the middle of such a wait ends it at
// once, and the capture that waited is not recorded.
void TestRecordCommandLine::stopWhileACaptureWaits() {
    QTemporaryDir dir;
    // Sync=0 stops board 0's own pulse, so board 1 depends on the external one. The time-out of
    // 60000 ms is far longer than the second between pulses, so the wait can end only by a pulse
    // or by the stop.
    const QString settings =
        writeTextFile(dir, "rig.ini", rampRig("Sync=0\nExternalTrigger=1\nGrabTimeout=60000\n"));
    const QString folder = dir.filePath("rec");
    ManualClock clock;
    // Set-up ends with the first pulse, 1 s after the start; sets 1 and 2 come with the next two,
    // and set 3 is half-way to its own.
    stoppingClock = &clock;
    stopAt = clock.nowMs() + 3500;
    yol::CommandLineIo io;
    io.err = std::tmpfile();
    io.stopSignal = interruptAtStopTime;

    const int status = yol::runCommandLine(
        {"--record", folder, "--settings", settings, "--sets", "10"}, "1", io, clock);

    const QString err = QString::fromLocal8Bit(readAndClose(io.err));
    QCOMPARE(status, 128 + SIGINT);
    QCOMPARE(lastLine(err), QStringLiteral("yolsample: stopped by SIGINT: 2 of 10 sets recorded"));
    // The clock may pass the stop time by one check interval at most, so the wait has to ask for
    // the signal while it sleeps and not only when the pulse has come.
    QVERIFY2(clock.nowMs() <= stopAt + yol::StoppableClock::StopCheckMs,
             qPrintable(QString::number(clock.nowMs() - stopAt)));
    const RecordedFolder recorded = readRecordedFolder(folder);
    // Two sets of four files; nothing of set 3, whose capture was cut short, may be left.
    QCOMPARE(recorded.pageFiles.size(), 8);
    QCOMPARE(timingMismatch(recorded, folder, 40, 24), QString());
}

// Runs the slots without a GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestRecordCommandLine)
#include "tst_recordcommandline.moc"
