// The window's start where no display can be had ends with one line that says so and the status 1,
// not with the toolkit's abort.
#include <QProcess>
#include <QTest>

class TestNoDisplay : public QObject {
    Q_OBJECT
private slots:
    void saysWhyAndEnds_data();
    void saysWhyAndEnds();
};

void TestNoDisplay::saysWhyAndEnds_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("said");
    QTest::newRow("none set") << QString() << "(DISPLAY is not set)";
    // A display number no server has: the display of a shell whose forwarding has gone.
    QTest::newRow("gone") << ":4097"
                          << "(DISPLAY=:4097)";
}

void TestNoDisplay::saysWhyAndEnds() {
    QFETCH(QString, display);
    QFETCH(QString, said);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(YOL_PROGRAM), {});
    QVERIFY(program.waitForFinished(20000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(err.endsWith(QStringLiteral("yolsample: the window cannot open: no display could be "
                                         "used %1; yolsample --record works without one\n")
                              .arg(said)),
             qPrintable(err));
    QVERIFY(!err.contains(QStringLiteral("Reinstalling")));
}

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
