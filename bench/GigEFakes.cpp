// GigE fake cameras; see GigEFakes.h.
#ifdef YOL_HAVE_ARAVIS
#include "genicam/GigELink.h"
#endif

#include "GigEFakes.h"

#include <QFile>
#include <QStandardPaths>
#include <chrono>

#include "FreeRunningFakeXml.h"

namespace bench {

GigEFakes::GigEFakes() = default;

// Ends the camera processes with the object that started them.
GigEFakes::~GigEFakes() {
    stop();
}

// Waits for each process to end, so that its address is free when start() launches the next one
// there. Empty slots are skipped, so calling it again does no harm.
void GigEFakes::stop() {
    for (auto& fake : m_fakes)
        if (fake) {
            fake->kill();
            fake->waitForFinished(5000);
            fake.reset();
        }
}

// Returns an empty string on success and the reason otherwise. Fakes 0 to 3 get the serials
// YOLGV11 to YOLGV14.
QString GigEFakes::startOne(int k, const QString& xml) {
    auto fake = std::make_unique<QProcess>();
    QStringList args{"-i", address(k), "-s", QStringLiteral("YOLGV%1").arg(11 + k)};
    if (!xml.isEmpty())
        args << "-g" << xml;
    fake->setStandardOutputFile(QProcess::nullDevice());
    fake->setStandardErrorFile(QProcess::nullDevice());
    fake->start(QStringLiteral("arv-fake-gv-camera-0.8"), args);
    if (!fake->waitForStarted(5000))
        return QStringLiteral("arv-fake-gv-camera-0.8 did not start");
    // Stored before the lookup below, so that stop() also ends a fake that started but did not
    // answer.
    m_fakes[k] = std::move(fake);
#ifdef YOL_HAVE_ARAVIS
    std::string local;
    // A started process may not be listening yet; this gives it up to 5 seconds to be found.
    if (yol::genicam::locateGigECamera(address(k).toStdString(), std::chrono::seconds(5), local) !=
        0)
        return QStringLiteral("the fake at %1 did not answer").arg(address(k));
#endif
    return {};
}

// The fake's GenICam file with its trigger mode moved to a register the fake does not read, so
// that it runs free whatever trigger a viewer asks for (board 1 always asks for the external one),
// written where the fakes read it.
QString GigEFakes::freeRunningXml() {
    // The file is read from fake 0, which must be running at this point.
    const QByteArray xml = yol::freeRunningFakeXml(address(0));
    if (xml.isEmpty())
        return {};
    const QString path = m_dir.filePath(QStringLiteral("free-running.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return {};
    return path;
}

// Works in two rounds: fake 0 alone, to get its GenICam file, then all four with the changed file.
QString GigEFakes::start() {
    if (QStandardPaths::findExecutable(QStringLiteral("arv-fake-gv-camera-0.8")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("arv-tool-0.8")).isEmpty())
        return QStringLiteral("no arv-fake-gv-camera-0.8 or arv-tool-0.8 (aravis-tools)");
    for (int k = 0; k < 4; ++k) {
        QProcess ip;
        // `replace` also succeeds when the address is already there, so a repeated start passes.
        ip.start(QStringLiteral("/usr/sbin/ip"),
                 {"addr", "replace", address(k) + QStringLiteral("/32"), "dev", "lo"});
        if (!ip.waitForFinished(5000) || ip.exitCode() != 0)
            return QStringLiteral("cannot put %1 on loopback").arg(address(k));
    }
    if (QString why = startOne(0, {}); !why.isEmpty())
        return why;
    const QString xml = freeRunningXml();
    // Fake 0 must go before the second round, which starts it afresh at the same address.
    stop();
    if (xml.isEmpty())
        return QStringLiteral("no GenICam file from arv-tool-0.8");
    // On a failure the fakes already started keep running until stop() or the destructor.
    for (int k = 0; k < 4; ++k)
        if (QString why = startOne(k, xml); !why.isEmpty())
            return why;
    return {};
}

}  // namespace bench
