// The free-running fake's GenICam file; see FreeRunningFakeXml.h.
#include "FreeRunningFakeXml.h"

#include <QProcess>

namespace yol {

QByteArray freeRunningFakeXml(const QString& address) {
    QProcess tool;
    tool.start(QStringLiteral("arv-tool-0.8"), {"-a", address, "genicam"});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    QByteArray xml = tool.readAllStandardOutput();
    const qsizetype at = xml.indexOf("<IntReg Name=\"TriggerModeRegister\"");
    const qsizetype address0 = xml.indexOf("<Address>0x300</Address>", at);
    if (at < 0 || address0 < 0)
        return {};
    // 0x340 and, for the second trigger selector, 0x360: memory that the fake neither reads nor
    // describes (its trigger registers end at 0x32c, its GenICam URL lies at 0x200..0x3ff's
    // start).
    return xml.replace(address0, 24, "<Address>0x340</Address>");
}

}  // namespace yol
