// The names of a recording's files; see SetFileNames.h.
#include "SetFileNames.h"

#include <QDir>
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
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*_ch?.bmp"), QStringLiteral("*_ch?.png")},
                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            highest = std::max<int64_t>(highest, m.captured(1).toLongLong());
    }
    return highest;
}

}  // namespace yol
