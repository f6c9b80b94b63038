// The window's stop signals, sent to the program itself: each ends it from where it waits for the
// user, with its status and line, and not by the signal's default death.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "StopSignalRows.h"

namespace {

// Whether process `pid` has its own handler for `signal` (its status's caught-signal mask).
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

}  // namespace

class TestStopSignals : public QObject {
    Q_OBJECT
private slots:
    void endTheWindow_data();
    void endTheWindow();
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(YOL_PROGRAM), {});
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

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
