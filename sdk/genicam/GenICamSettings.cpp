// Checking of the GenICam source's own settings-file keys.
#include "GenICamSettings.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "ErrorCodes.h"

namespace yol {
namespace {

// Matched case-sensitively both here and in fakeSerialOf(), so "Fake:A1" counts as an ordinary
// camera name and its serial is not checked.
const QLatin1String FakePrefix("fake:");

// What an in-process fake camera accepts as its serial number.
bool isFakeSerial(const QString& serial) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
    return pattern.match(serial).hasMatch();
}

// One letter and up to 63 more characters: "Line0" passes, "0Line" and an empty name do not.
bool isLineName(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return pattern.match(line).hasMatch();
}

// Unlike the other readers, this one treats an absent key as an error, with a code of its own so
// that the caller can tell it from a bad value.
int32_t readCamera(const QMap<QString, QString>& keys, const QString& key, QString& out) {
    if (!keys.contains(key))
        return err::CameraNotNamed;
    out = keys.value(key);
    if (out.isEmpty())
        return err::SettingsValueOutOfRange;
    // A bare "fake:" yields an empty serial, which fails the pattern's minimum of one character.
    // Names without the prefix are taken as they stand.
    if (out.startsWith(FakePrefix) && !isFakeSerial(fakeSerialOf(out)))
        return err::SettingsValueOutOfRange;
    return err::Ok;
}

// A decimal number within ±limit, when the key is given.
int32_t readDecimal(const QMap<QString, QString>& keys, const char* key, double limit, double& out,
                    bool* given = nullptr) {
    if (!keys.contains(QLatin1String(key)))
        return err::Ok;
    bool ok = false;
    const double value = keys.value(QLatin1String(key)).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return err::SettingsValueOutOfRange;
    out = value;
    // Tells Gain=0 from no Gain at all, since both leave the value at 0.
    if (given)
        *given = true;
    return err::Ok;
}

int32_t readInteger(const QMap<QString, QString>& keys, const char* key, int min, int max,
                    int& out) {
    if (!keys.contains(QLatin1String(key)))
        return err::Ok;
    bool ok = false;
    // Base 10 refuses "0x10" and reads "010" as ten.
    const int value = keys.value(QLatin1String(key)).toInt(&ok, 10);
    if (!ok || value < min || value > max)
        return err::SettingsValueOutOfRange;
    out = value;
    return err::Ok;
}

int32_t readLine(const QMap<QString, QString>& keys, const char* key, QString& out) {
    if (!keys.contains(QLatin1String(key)))
        return err::Ok;
    // Stored before the check, so a refused name stays in `out`; callers must go by the return
    // code.
    out = keys.value(QLatin1String(key));
    return isLineName(out) ? err::Ok : err::SettingsValueOutOfRange;
}

int32_t readPixelFormat(const QMap<QString, QString>& keys, QString& out) {
    static const QStringList formats = {"Mono8",  "Mono10",       "Mono12",
                                        "Mono16", "Mono10Packed", "Mono12Packed"};
    if (!keys.contains(QStringLiteral("PixelFormat")))
        return err::Ok;
    out = keys.value(QStringLiteral("PixelFormat"));
    // The match is exact, including case: "mono8" is refused.
    return formats.contains(out) ? err::Ok : err::SettingsValueOutOfRange;
}

}  // namespace

QString fakeSerialOf(const QString& camera) {
    return camera.startsWith(FakePrefix) ? camera.mid(FakePrefix.size()) : QString();
}

// On failure `out` may be partly filled; on success `fault` is left untouched.
int32_t genicamSettingsFrom(const QMap<QString, QString>& keys, GenICamSettings& out,
                            GenICamKeyFault* fault) {
    // The readers leave absent keys alone, so without this reset a reused struct would keep values
    // from an earlier call.
    out = GenICamSettings{};
    // Fills `fault` if there is one and passes the code through. All arguments go into one arg()
    // call, so a "%1" inside a value is not substituted again.
    const auto refuse = [&](int32_t code, const QString& key, const char* why) {
        if (fault) {
            fault->key = key;
            fault->what =
                keys.contains(key)
                    ? QStringLiteral("%1=%2: %3").arg(key, keys.value(key), QLatin1String(why))
                    : QStringLiteral("no %1: %2").arg(key, QLatin1String(why));
        }
        return code;
    };
    for (int page = 0; page < 2; ++page) {
        const QString key = QStringLiteral("Camera%1").arg(page);
        if (const int32_t code = readCamera(keys, key, out.camera[page]); code != err::Ok)
            return refuse(code, key,
                          code == err::CameraNotNamed
                              ? "each board names its two cameras"
                              : "not a device id, an IPv4 address or fake:SERIAL (1 to 15 "
                                "letters, digits, _ . -)");
    }
    // Each reader leaves its default when the key is absent; the first malformed value wins.
    struct Read {
        const char* key;
        int32_t code;
        const char* why;
    };
    const char* const number = "not a number, or out of its range";
    const char* const line = "not a line name (a letter, then letters, digits, _)";
    // Every reader runs while this array is built, so values after a bad one are still stored in
    // `out`.
    const Read reads[] = {
        {"OffsetScale", readDecimal(keys, "OffsetScale", 1000.0, out.offsetScale), number},
        {"TriggerLine", readLine(keys, "TriggerLine", out.triggerLine), line},
        {"SyncLine", readLine(keys, "SyncLine", out.syncLine), line},
        {"Gain", readDecimal(keys, "Gain", 1000.0, out.gain, &out.gainGiven), number},
        {"PixelFormat", readPixelFormat(keys, out.pixelFormat),
         "not Mono8, Mono10, Mono12, Mono16, Mono10Packed or Mono12Packed"},
        {"OffsetX", readInteger(keys, "OffsetX", 0, 8191, out.offsetX), number},
        {"OffsetY", readInteger(keys, "OffsetY", 0, 8191, out.offsetY), number},
        {"PacketSize", readInteger(keys, "PacketSize", 0, 65535, out.packetSize), number},
    };
    // The order is the table's, not the settings file's: with Gain=abc and OffsetX=-1, Gain is
    // reported.
    for (const Read& read : reads)
        if (read.code != err::Ok)
            return refuse(read.code, QLatin1String(read.key), read.why);
    return err::Ok;
}

}  // namespace yol
