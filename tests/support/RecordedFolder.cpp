// What a recording left in a folder; see RecordedFolder.h.
#include "RecordedFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

// Reads a recording's folder into plain data, then judges it. readRecordedFolder divides the file
// names into pages and others and parses timing.csv, noting trouble in problem. timingMismatch
// looks at that first, then at the header, row order and names, and opens the images last. It
// returns the first mismatch it meets, so later checks can rely on the earlier ones having passed.
RecordedFolder readRecordedFolder(const QString& folder) {
    RecordedFolder r;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : all) {
        if (name == QLatin1String("timing.csv"))
            continue;
        // A hidden name counts as another file even with a page's ending, so a leftover such as
        // .000001_ch1.png makes timingMismatch report it.
        const bool page =
            name.contains(QLatin1String("_ch")) &&
            (name.endsWith(QLatin1String(".bmp")) || name.endsWith(QLatin1String(".png"))) &&
            !name.startsWith(QLatin1Char('.'));
        (page ? r.pageFiles : r.otherFiles).append(name);
    }
    QFile file(QDir(folder).filePath(QStringLiteral("timing.csv")));
    if (!file.open(QIODevice::ReadOnly)) {
        r.problem = QStringLiteral("no timing.csv");
        return r;
    }
    const QByteArray text = file.readAll();
    // Parsing goes on after this, so the rows stay available; a malformed line found later
    // replaces the message.
    if (!text.isEmpty() && !text.endsWith('\n'))
        r.problem = QStringLiteral("the last line is cut off");
    const QList<QByteArray> lines = text.split('\n');
    r.header = QString::fromUtf8(lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The newline that closes the file makes split yield an empty last entry.
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> f = lines[i].split(',');
        if (f.size() != 8) {
            r.problem = QStringLiteral("line %1 has %2 fields").arg(i + 1).arg(f.size());
            return r;
        }
        TimingRow row;
        bool ok[4];
        row.set = f[0].toLongLong(&ok[0]);
        row.channel = f[1].toInt(&ok[1]);
        row.frameId = f[2].toULongLong(&ok[2]);
        row.startUs = QString::fromUtf8(f[3]);
        row.offsetUs = QString::fromUtf8(f[4]);
        row.skewUs = QString::fromUtf8(f[5]);
        row.skipped = f[6].toInt(&ok[3]);
        row.file = QString::fromUtf8(f[7]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
            r.problem = QStringLiteral("line %1 has a field that is not a number").arg(i + 1);
            return r;
        }
        r.rows.append(row);
    }
    return r;
}

QString timingMismatch(const RecordedFolder& r, const QString& folder, int width, int height) {
    if (!r.problem.isEmpty())
        return r.problem;
    if (r.header != QLatin1String("set,channel,frame_id,start_us,offset_us,skew_us,skipped,file"))
        return QStringLiteral("header '%1'").arg(r.header);
    if (!r.otherFiles.isEmpty())
        return QStringLiteral("other files: %1").arg(r.otherFiles.join(QLatin1Char(' ')));
    if (r.rows.size() % 4 != 0)
        return QStringLiteral("%1 rows, not four a set").arg(r.rows.size());
    QStringList named;
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        const TimingRow& row = r.rows[i];
        // i - i % 4 is the first row of the set: row 6 must be channel 3 and share its set number
        // with row 4.
        if (row.channel != int(i % 4) + 1 || row.set != r.rows[i - i % 4].set)
            return QStringLiteral("row %1: set %2 channel %3").arg(i).arg(row.set).arg(row.channel);
        // Set numbers must rise from one set to the next but may leave gaps.
        if (i >= 4 && i % 4 == 0 && row.set <= r.rows[i - 4].set)
            return QStringLiteral("row %1: set %2 after set %3")
                .arg(i)
                .arg(row.set)
                .arg(r.rows[i - 4].set);
        if (row.file.isEmpty())
            continue;
        // Set 12 on channel 3 gives "000012_ch3."; the dot keeps ch3 from matching ch31.
        const QString expected =
            QStringLiteral("%1_ch%2.").arg(row.set, 6, 10, QLatin1Char('0')).arg(row.channel);
        if (!row.file.startsWith(expected))
            return QStringLiteral("row %1 names %2").arg(i).arg(row.file);
        named.append(row.file);
    }
    QStringList sortedNamed = named;
    sortedNamed.sort();
    // A file named by two rows fails here too, as this list then holds it twice and the folder's
    // only once.
    if (sortedNamed != r.pageFiles)
        return QStringLiteral("named %1 files, there are %2")
            .arg(named.size())
            .arg(r.pageFiles.size());
    for (const QString& name : named) {
        // An image that cannot be read is null, with width and height 0, so it fails the size
        // check as well.
        const QImage image(QDir(folder).filePath(name));
        if (image.width() != width || image.height() != height)
            return QStringLiteral("%1 is not a whole %2x%3 image").arg(name).arg(width).arg(height);
    }
    return {};
}
