// What a recording left in a folder, read back as a user's tools would: the page files there are
// and the timing file's rows, parsed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct TimingRow {
    int64_t set = 0;
    int channel = 0;
    uint64_t frameId = 0;
    QString startUs;
    QString offsetUs;
    QString skewUs;
    int skipped = 0;
    QString file;
};

struct RecordedFolder {
    QStringList pageFiles;   // `*_ch?.bmp` and `*_ch?.png`, sorted
    QStringList otherFiles;  // anything else but timing.csv (temporary files, say), sorted
    QString header;
    QList<TimingRow> rows;
    QString problem;  // a malformed timing file, described; empty when it parses
};

RecordedFolder readRecordedFolder(const QString& folder);

// Why the timing file does not name exactly the page files there are, in order, four rows a set
// with channels 1..4, every named file a whole image of `width` x `height`; empty when it does.
QString timingMismatch(const RecordedFolder& recorded, const QString& folder, int width,
                       int height);
