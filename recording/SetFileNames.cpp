// The names of a recording's files; see SetFileNames.h.
#include "SetFileNames.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>

namespace yol {

QString recordedFileName(int64_t set, int channel, PageFormat format) {
    return QStringLiteral("%1_ch%2.%3")
        .arg(qlonglong(set), 6, 10, QLatin1Char('0'))
        .arg(channel)
        .arg(extensionOf(format));
}

int64_t highestRecordedSet(const QString& folder) {
    static const QRegularExpression name(QStringLiteral("^([0-9]{6,18})_ch[1-4]\\.(bmp|png)$"));
    int64_t highest = 0;
    // One name at a time: a day's recording leaves millions of files, whose sorted list would
    // take seconds and a gigabyte.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        const QRegularExpressionMatch m = name.match(files.nextFileInfo().fileName());
        if (m.hasMatch())
            highest = std::max<int64_t>(highest, m.captured(1).toLongLong());
    }
    return highest;
}

}  // namespace yol
