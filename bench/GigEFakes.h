// Four GigE Vision fake cameras of Aravis's tools, one process each on a loopback address of
// their own, all running free at their own 25 frames a second.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>

namespace bench {

class GigEFakes {
public:
    GigEFakes();
    ~GigEFakes();
    // Starts the four on 127.0.0.11 to 14; an empty text once all four answer, else why not.
    QString start();
    QString address(int k) const { return QStringLiteral("127.0.0.%1").arg(11 + k); }

private:
    QString startOne(int k, const QString& xml);
    QString freeRunningXml();
    void stop();

    QTemporaryDir m_dir;
    std::array<std::unique_ptr<QProcess>, 4> m_fakes;
};

}  // namespace bench
