// A GigE Vision fake camera of Aravis's tools as a process of its own, on a loopback address of
// the suite's network namespace: started, killed as when its cable is pulled, started again.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <chrono>

#include "genicam/GigELink.h"

class GigEFakeCamera {
public:
    static QString program() {
        return QStandardPaths::findExecutable(QStringLiteral("arv-fake-gv-camera-0.8"));
    }
    // Puts 127.0.0.N on loopback; the fake listens there alone. True when it is there.
    static bool addAddress(const QString& address) {
        QProcess ip;
        ip.start(QStringLiteral("/usr/sbin/ip"),
                 {"addr", "replace", address + QStringLiteral("/32"), "dev", "lo"});
        return ip.waitForFinished(5000) && ip.exitCode() == 0;
    }

    GigEFakeCamera(QString address, QString serial)
        : m_address(std::move(address)), m_serial(std::move(serial)) {}
    ~GigEFakeCamera() { kill(); }

    const QString& address() const { return m_address; }
    // The device id that Aravis lists the fake under.
    QString deviceId() const { return QStringLiteral("Aravis-Fake-") + m_serial; }

    // Starts the fake, losing `lossPerThousand` stream packets per thousand, on its own GenICam
    // file or `xml`; true once it answers a discovery (within five seconds).
    bool start(int lossPerThousand = 0, const QString& xml = {}) {
        kill();
        QStringList args{"-i", m_address, "-s", m_serial};
        if (lossPerThousand > 0)
            args << "-r" << QString::number(lossPerThousand);
        if (!xml.isEmpty())
            args << "-g" << xml;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program(), args);
        if (!m_process.waitForStarted(5000))
            return false;
        std::string local;
        return yol::genicam::locateGigECamera(m_address.toStdString(), std::chrono::seconds(5),
                                              local) == 0;
    }
    // Ends the fake at once, as a camera whose power or cable goes.
    void kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QString m_address;
    QString m_serial;
    QProcess m_process;
};
