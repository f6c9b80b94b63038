// The settings-file keys that only the GenICam source reads: which camera is which channel, how
// the video offset becomes a black level, which lines carry the trigger and the sync output, and
// the gain, pixel format, region offset and packet size every camera of the board is set to.
#pragma once

#include <QMap>
#include <QString>
#include <cstdint>

namespace yol {

struct GenICamSettings {
    QString camera[2];  // page 0 and page 1 of the board: an Aravis device id, an IP address or
                        // fake:SERIAL
    double offsetScale = 0.25;  // black level per step of video offset
    QString triggerLine = QStringLiteral("Line0");
    QString syncLine = QStringLiteral("Line1");
    bool gainGiven = false;  // without Gain the cameras keep their own
    double gain = 0;
    QString pixelFormat = QStringLiteral("Mono8");
    int offsetX = 0;
    int offsetY = 0;
    int packetSize = 0;  // 0: the largest the link takes
};

// The serial of a `fake:SERIAL` camera name, or an empty string for any other name.
QString fakeSerialOf(const QString& camera);

// Checks and reads the keys as the settings reader handed them over; returns 0 or an error code,
// with the key at fault and why in `fault` when given ("PacketSize=70000: not a number, or out of
// its range").
struct GenICamKeyFault {
    QString key;
    QString what;
};
int32_t genicamSettingsFrom(const QMap<QString, QString>& keys, GenICamSettings& out,
                            GenICamKeyFault* fault = nullptr);

}  // namespace yol
