// Checking of the GenICam source's own settings-file keys.
#include "GenICamSettings.h"

#include <QRegularExpression>
#include <cmath>

#include "ErrorCodes.h"

namespace yol {
namespace {

const QLatin1String FakePrefix("fake:");

// What an in-process fake camera accepts as its serial number.
bool isFakeSerial(const QString& serial) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
    return pattern.match(serial).hasMatch();
}

bool isLineName(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return pattern.match(line).hasMatch();
}

int32_t readCamera(const QMap<QString, QString>& keys, const QString& key, QString& out) {
    if (!keys.contains(key))
        return err::CameraNotNamed;
    out = keys.value(key);
    if (out.isEmpty())
        return err::SettingsValueOutOfRange;
    if (out.startsWith(FakePrefix) && !isFakeSerial(fakeSerialOf(out)))
        return err::SettingsValueOutOfRange;
    return err::Ok;
}

int32_t readOffsetScale(const QMap<QString, QString>& keys, double& out) {
    if (!keys.contains(QStringLiteral("OffsetScale")))
        return err::Ok;
    bool ok = false;
    const double value = keys.value(QStringLiteral("OffsetScale")).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1000.0)
        return err::SettingsValueOutOfRange;
    out = value;
    return err::Ok;
}

}  // namespace

QString fakeSerialOf(const QString& camera) {
    return camera.startsWith(FakePrefix) ? camera.mid(FakePrefix.size()) : QString();
}

int32_t genicamSettingsFrom(const QMap<QString, QString>& keys, GenICamSettings& out) {
    out = GenICamSettings{};
    for (int page = 0; page < 2; ++page) {
        const int32_t code =
            readCamera(keys, QStringLiteral("Camera%1").arg(page), out.camera[page]);
        if (code != err::Ok)
            return code;
    }
    if (const int32_t code = readOffsetScale(keys, out.offsetScale); code != err::Ok)
        return code;
    if (keys.contains(QStringLiteral("TriggerLine"))) {
        out.triggerLine = keys.value(QStringLiteral("TriggerLine"));
        if (!isLineName(out.triggerLine))
            return err::SettingsValueOutOfRange;
    }
    return err::Ok;
}

}  // namespace yol
