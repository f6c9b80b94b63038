// The GenICam source's own settings-file keys: which values it takes, and the code for each it
// refuses.
#include <QTest>

#include "ErrorCodes.h"

#ifdef YOL_HAVE_ARAVIS
#include "genicam/GenICamSettings.h"

namespace err = yol::err;
using Keys = QMap<QString, QString>;

namespace {

// Lays `more` over two valid cameras, one fake and one named by address, so a row need only state
// the keys it is about. A row that must leave a camera out cannot use this and writes its whole
// map.
Keys bothCameras(const Keys& more = {}) {
    Keys keys{{"Camera0", "fake:A"}, {"Camera1", "192.168.10.21"}};
    // QMap's insert replaces the value of a key already there, so an entry in `more` wins over the
    // default camera of that name.
    for (auto it = more.begin(); it != more.end(); ++it)
        keys.insert(it.key(), it.value());
    return keys;
}

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and each run
// parses into a fresh settings object, so no row sees values left by another.
class TestGenICamSettings : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void takes_data();
    void takes();
    void cameraSetup_data();
    void cameraSetup();
    void refuses_data();
    void refuses();
};

// Gives only the two camera keys, so every other value checked here is a default that the rows
// further down rely on.
void TestGenICamSettings::defaults() {
    yol::GenICamSettings s;
    QCOMPARE(yol::genicamSettingsFrom(bothCameras(), s), err::Ok);
    QCOMPARE(s.camera[0], QStringLiteral("fake:A"));
    QCOMPARE(s.camera[1], QStringLiteral("192.168.10.21"));
    QCOMPARE(s.offsetScale, 0.25);
    QCOMPARE(s.triggerLine, QStringLiteral("Line0"));
    QCOMPARE(s.syncLine, QStringLiteral("Line1"));
    // Whether a gain was given is a flag of its own, because 0 and negative numbers are gains a
    // file may ask for and none is free to mean "not set".
    QVERIFY(!s.gainGiven);
    QCOMPARE(s.pixelFormat, QStringLiteral("Mono8"));
    QCOMPARE(s.offsetX, 0);
    QCOMPARE(s.offsetY, 0);
    QCOMPARE(s.packetSize, 0);
    // The serial is what follows "fake:"; an empty result tells that the camera is not a fake one,
    // which works because "fake:" with nothing after it is refused.
    QCOMPARE(yol::fakeSerialOf(s.camera[0]), QStringLiteral("A"));
    QVERIFY(yol::fakeSerialOf(s.camera[1]).isEmpty());
}

void TestGenICamSettings::takes_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<double>("offsetScale");
    QTest::addColumn<QString>("triggerLine");
    QTest::newRow("device id with blanks")
        << Keys{{"Camera0", "Acme Vision-0421"}, {"Camera1", "Acme Vision-0422"}} << 0.25
        << "Line0";
    // 15 characters, the most that is taken; refuses_data has the same serial with a 16th.
    QTest::newRow("longest fake serial")
        << Keys{{"Camera0", "fake:ABCDEFGHIJKLMNO"}, {"Camera1", "fake:B"}} << 0.25 << "Line0";
    QTest::newRow("offset scale") << bothCameras({{"OffsetScale", "1.5"}}) << 1.5 << "Line0";
    QTest::newRow("negative offset scale")
        << bothCameras({{"OffsetScale", "-0.5"}}) << -0.5 << "Line0";
    QTest::newRow("offset scale 0 turns the offset off")
        << bothCameras({{"OffsetScale", "0"}}) << 0.0 << "Line0";
    QTest::newRow("trigger line") << bothCameras({{"TriggerLine", "Line3"}}) << 0.25 << "Line3";
    QTest::newRow("vendor's line name")
        << bothCameras({{"TriggerLine", "Opto_In1"}}) << 0.25 << "Opto_In1";
}

void TestGenICamSettings::takes() {
    QFETCH(Keys, keys);
    QFETCH(double, offsetScale);
    QFETCH(QString, triggerLine);
    yol::GenICamSettings s;
    QCOMPARE(yol::genicamSettingsFrom(keys, s), err::Ok);
    QCOMPARE(s.offsetScale, offsetScale);
    QCOMPARE(s.triggerLine, triggerLine);
}

namespace {

// What each camera of the board is set to, as text: gain (or "camera's"), pixel format, region
// offset, packet size and sync line.
QString setupOf(const yol::GenICamSettings& s) {
    // The first arg call fills %1 and %2 in one pass; each later call fills the lowest marker
    // left, so the calls must stay in the order of the text. With defaults the string goes from
    // "camera's Mono8 %3,%4 %5 %6" to "camera's Mono8 0,0 0 Line1".
    return QStringLiteral("%1 %2 %3,%4 %5 %6")
        .arg(s.gainGiven ? QString::number(s.gain) : QStringLiteral("camera's"), s.pixelFormat)
        .arg(s.offsetX)
        .arg(s.offsetY)
        .arg(s.packetSize)
        .arg(s.syncLine);
}

}  // namespace

void TestGenICamSettings::cameraSetup_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("setup");
    QTest::newRow("defaults") << bothCameras() << "camera's Mono8 0,0 0 Line1";
    QTest::newRow("gain") << bothCameras({{"Gain", "6.5"}}) << "6.5 Mono8 0,0 0 Line1";
    // Differs from the defaults row only in the first word, "0" against "camera's", which shows
    // that a given 0 is not taken for an absent key.
    QTest::newRow("gain 0 is given") << bothCameras({{"Gain", "0"}}) << "0 Mono8 0,0 0 Line1";
    QTest::newRow("negative gain") << bothCameras({{"Gain", "-3"}}) << "-3 Mono8 0,0 0 Line1";
    // Each format name serves as row name, key value and expected text, so it must come through
    // unchanged.
    for (const char* format :
         {"Mono8", "Mono10", "Mono12", "Mono16", "Mono10Packed", "Mono12Packed"})
        QTest::newRow(format) << bothCameras({{"PixelFormat", format}})
                              << QStringLiteral("camera's %1 0,0 0 Line1").arg(format);
    // 8191 is the largest offset taken; 8192 is among the refusals.
    QTest::newRow("region offset") << bothCameras({{"OffsetX", "64"}, {"OffsetY", "8191"}})
                                   << "camera's Mono8 64,8191 0 Line1";
    QTest::newRow("jumbo packets")
        << bothCameras({{"PacketSize", "8996"}}) << "camera's Mono8 0,0 8996 Line1";
    QTest::newRow("packet size 0 negotiates")
        << bothCameras({{"PacketSize", "0"}}) << "camera's Mono8 0,0 0 Line1";
    QTest::newRow("sync line") << bothCameras({{"SyncLine", "Line2"}})
                               << "camera's Mono8 0,0 0 Line2";
}

void TestGenICamSettings::cameraSetup() {
    QFETCH(Keys, keys);
    QFETCH(QString, setup);
    yol::GenICamSettings s;
    QCOMPARE(yol::genicamSettingsFrom(keys, s), err::Ok);
    QCOMPARE(setupOf(s), setup);
}

void TestGenICamSettings::refuses_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("code");
    // The code for a key that is present with an unusable value; a camera key that is absent has a
    // code of its own.
    const int bad = err::SettingsValueOutOfRange;
    QTest::newRow("no Camera0") << Keys{{"Camera1", "fake:B"}} << int(err::CameraNotNamed);
    QTest::newRow("no Camera1") << Keys{{"Camera0", "fake:A"}} << int(err::CameraNotNamed);
    // An empty name counts as a bad value, not as a missing camera, since the key is there.
    QTest::newRow("empty camera") << Keys{{"Camera0", ""}, {"Camera1", "fake:B"}} << bad;
    QTest::newRow("fake without serial")
        << Keys{{"Camera0", "fake:"}, {"Camera1", "fake:B"}} << bad;
    QTest::newRow("fake serial too long")
        << Keys{{"Camera0", "fake:ABCDEFGHIJKLMNOP"}, {"Camera1", "fake:B"}} << bad;
    QTest::newRow("fake serial with a blank")
        << Keys{{"Camera0", "fake:A B"}, {"Camera1", "fake:B"}} << bad;
    QTest::newRow("offset scale not a number") << bothCameras({{"OffsetScale", "much"}}) << bad;
    QTest::newRow("offset scale empty") << bothCameras({{"OffsetScale", ""}}) << bad;
    // Qt's number conversion accepts "nan" and "inf", so a failed conversion does not catch them.
    // NaN also compares false with any bound, so a test for "below the minimum or above the
    // maximum" would let it through.
    QTest::newRow("offset scale nan") << bothCameras({{"OffsetScale", "nan"}}) << bad;
    QTest::newRow("offset scale infinite") << bothCameras({{"OffsetScale", "inf"}}) << bad;
    QTest::newRow("offset scale huge") << bothCameras({{"OffsetScale", "1e9"}}) << bad;
    // The decimal sign is a point whatever the locale.
    QTest::newRow("offset scale with a comma") << bothCameras({{"OffsetScale", "0,5"}}) << bad;
    QTest::newRow("trigger line empty") << bothCameras({{"TriggerLine", ""}}) << bad;
    QTest::newRow("trigger line with a blank") << bothCameras({{"TriggerLine", "Line 1"}}) << bad;
    // Digits may occur in a line name, as in Line3, but not begin it.
    QTest::newRow("trigger line from a digit") << bothCameras({{"TriggerLine", "0"}}) << bad;
    QTest::newRow("sync line empty") << bothCameras({{"SyncLine", ""}}) << bad;
    QTest::newRow("sync line with a blank") << bothCameras({{"SyncLine", "Line 1"}}) << bad;
    QTest::newRow("gain not a number") << bothCameras({{"Gain", "loud"}}) << bad;
    QTest::newRow("gain empty") << bothCameras({{"Gain", ""}}) << bad;
    QTest::newRow("gain nan") << bothCameras({{"Gain", "nan"}}) << bad;
    QTest::newRow("gain huge") << bothCameras({{"Gain", "1e9"}}) << bad;
    QTest::newRow("pixel format unknown") << bothCameras({{"PixelFormat", "Mono9"}}) << bad;
    QTest::newRow("pixel format in lower case") << bothCameras({{"PixelFormat", "mono8"}}) << bad;
    QTest::newRow("colour pixel format") << bothCameras({{"PixelFormat", "RGB8"}}) << bad;
    QTest::newRow("negative region offset") << bothCameras({{"OffsetX", "-1"}}) << bad;
    QTest::newRow("region offset too large") << bothCameras({{"OffsetY", "8192"}}) << bad;
    QTest::newRow("region offset not whole") << bothCameras({{"OffsetX", "1.5"}}) << bad;
    QTest::newRow("negative packet size") << bothCameras({{"PacketSize", "-1"}}) << bad;
    QTest::newRow("packet size too large") << bothCameras({{"PacketSize", "65536"}}) << bad;
    QTest::newRow("packet size not a number") << bothCameras({{"PacketSize", "jumbo"}}) << bad;
}

// Each refusal names its key, for the line of the settings file it came from: the missing camera,
// the row's one other key, else the first camera.
void TestGenICamSettings::refuses() {
    QFETCH(Keys, keys);
    QFETCH(int, code);
    yol::GenICamSettings s;
    yol::GenICamKeyFault fault;
    QCOMPARE(yol::genicamSettingsFrom(keys, s, &fault), code);

    // Right only for the rows with one camera missing: with Camera0 present the missing one is
    // Camera1, otherwise Camera0.
    QString key = keys.contains("Camera0") ? "Camera1" : "Camera0";
    if (code != err::CameraNotNamed) {
        // Rows whose fault is a camera's value all have it in Camera0; a row with a bad Camera1
        // would need its expected key told some other way.
        key = QStringLiteral("Camera0");
        // The last key not starting with "Camera" wins, so a row may hold just one such key for
        // the expectation to be certain.
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (!it.key().startsWith(QLatin1String("Camera")))
                key = it.key();
    }
    QCOMPARE(fault.key, key);
    // The text must open with the key and value as given, such as "PixelFormat=Mono9: " or, for an
    // empty value, "Gain=: "; a missing camera gives "no Camera1: ". Only this opening is
    // compared, so the explanation after it can be reworded freely.
    const QString named =
        keys.contains(key) ? key + "=" + keys.value(key) + ": " : "no " + key + ": ";
    QVERIFY2(fault.what.startsWith(named), qPrintable(fault.what));
}

#else

// Has the same name as the full class, so the main macro and the moc include below serve both
// builds, and a build without Aravis reports a skip with its reason.
class TestGenICamSettings : public QObject {
    Q_OBJECT
private slots:
    void withoutAravis() { QSKIP("built without Aravis: no GenICam source"); }
};

#endif

// Runs on a QCoreApplication, so the suite needs no display.
QTEST_GUILESS_MAIN(TestGenICamSettings)
#include "tst_genicamsettings.moc"
