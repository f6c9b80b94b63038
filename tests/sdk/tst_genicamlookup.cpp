// Camera lookups that reach Aravis's network and USB interfaces, run only in the loopback-only
// network namespace of scripts/test: first the proof that the process sees no interface but
// loopback, then names that are looked up and not found.

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ErrorCode.h"
#include "ErrorCodes.h"
#include "NetworkInterfaces.h"
#include "TestFiles.h"
#include "YolVideo.h"

class TestGenICamLookup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void notFound_data();
    void notFound();

private:
    QTemporaryDir m_dir;
};

void TestGenICamLookup::initTestCase() {
    // A failure here ends the suite before any lookup is made.
    const QStringList names = yol::networkInterfaceNames();
    QVERIFY2(names == QStringList{"lo"},
             qPrintable("this suite looks cameras up and must run where only loopback exists "
                        "(scripts/test makes such a network namespace); interfaces seen: " +
                        names.join(QLatin1Char(' '))));
}

void TestGenICamLookup::notFound_data() {
#ifndef YOL_HAVE_ARAVIS
    QSKIP("built without Aravis: no GenICam source");
#endif
    QTest::addColumn<QByteArray>("camera");
    QTest::newRow("unknown device id") << QByteArray("yol-no-such-camera");
    QTest::newRow("no camera at the address") << QByteArray("127.0.0.77");
}

void TestGenICamLookup::notFound() {
    QFETCH(QByteArray, camera);
    const QString path = writeTextFile(
        m_dir, "lookup.ini",
        "[Rig]\nSource=GenICam\n[Board0]\nCamera0=" + camera + "\nCamera1=fake:YOL-L2\n");
    YolVideo board(0, std::make_shared<yol::BoardLink>());
    board.VideoConfFile(path);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(codeOf([&] { board.Open(); }), yol::err::CameraNotFound);
    QCOMPARE(board.GetLastError(), yol::err::CameraNotFound);
    QCOMPARE(board.LastErrorDetail(),
             "channel 1 (" + QString::fromLatin1(camera) + "): camera not found");
    qInfo("%s: not found after %lld ms", camera.constData(), qlonglong(timer.elapsed()));
}

QTEST_GUILESS_MAIN(TestGenICamLookup)
#include "tst_genicamlookup.moc"
