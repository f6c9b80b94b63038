// The window's stop signals, sent to the program itself: each ends it from where it waits for the
// user, with its status and line, and not by the signal's default death.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "StopSignalRows.h"
#include "StopSignals.h"

namespace {

// Whether `signal` is in the mask `field` ("SigCgt:" caught, "SigIgn:" ignored) of the status of
// process `pid`.
bool inMask(qint64 pid, const QByteArray& field, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool catches(qint64 pid, int signal) {
    return inMask(pid, "SigCgt:", signal);
}

// The program's window, offscreen, started in `dir`, where its settings dialog finds no file.
void startWindow(QProcess& p, const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(YOL_PROGRAM), {});
}

}  // namespace

class TestStopSignals : public QObject {
    Q_OBJECT
private slots:
    void endTheWindow_data();
    void endTheWindow();
    void brokenPipesEndNothing();
    void aSecondSignalEndsAtOnce_data();
    void aSecondSignalEndsAtOnce();
};

void TestStopSignals::endTheWindow_data() {
    addStopSignalRows();
}

// The window at its start, the settings dialog open and waiting for a choice.
void TestStopSignals::endTheWindow() {
    QFETCH(int, signal);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QProcess p;
    startWindow(p, dir);
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(p.processId(), signal), 20000);
    QTest::qWait(200);

    ::kill(pid_t(p.processId()), signal);

    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("yolsample: stopped by %1\n").arg(name)), qPrintable(err));
}

// A timing log on a named pipe whose reader went away must fail its write, not end the program
// with what it records.
void TestStopSignals::brokenPipesEndNothing() {
    QTemporaryDir dir;
    QProcess p;
    startWindow(p, dir);
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(p.processId(), SIGTERM), 20000);

    QVERIFY(inMask(p.processId(), "SigIgn:", SIGPIPE));

    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
}

void TestStopSignals::aSecondSignalEndsAtOnce_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM twice") << int(SIGTERM) << int(SIGTERM);
    QTest::newRow("Ctrl-C, then SIGTERM") << int(SIGINT) << int(SIGTERM);
    QTest::newRow("SIGTERM, then the terminal gone") << int(SIGTERM) << int(SIGHUP);
    QTest::newRow("the terminal gone, then Ctrl-C") << int(SIGHUP) << int(SIGINT);
}

// The first stop signal is caught; the second ends the process by its default, whichever of the
// three each is (Ctrl-C and then `kill`, a SIGTERM and then the terminal closed).
void TestStopSignals::aSecondSignalEndsAtOnce() {
    QFETCH(int, first);
    QFETCH(int, second);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        yol::catchStopSignals();
        ::raise(first);
        if (yol::stopSignal() != first)
            ::_exit(2);
        ::raise(second);
        ::_exit(0);  // the second signal was caught as well
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status),
             qPrintable(QStringLiteral("exit status %1").arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), second);
}

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
