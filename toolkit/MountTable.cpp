// Reading the mount table; see MountTable.h.
#include "MountTable.h"

#include <QFile>

namespace {

// mountinfo writes a blank, a tab, a line feed and a backslash in a path as \040, \011, \012, \134.
QByteArray unescaped(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; one nearer the end is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            // Read as octal: "\040" gives 32, a blank. Three octal digits reach 511, so a value
            // above 255 fits no byte and its text stays unchanged.
            const int value = digits.toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

bool isUnder(const QString& folder, const QString& path) {
    // The added slash keeps "/devices" from counting as inside "/dev".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QList<MountEntry> parseMountInfo(const QByteArray& text) {
    QList<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so the type is found from it: here
        // "-" is field 7 and "ext3" field 8, counting from 0.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 6 || separator + 1 >= fields.size())
            continue;
        // Unescaped only after the split, so that a blank in a path does not cut its field in two.
        mounts.append({QFile::decodeName(unescaped(fields[4])), fields[separator + 1]});
    }
    return mounts;
}

bool isSystemMount(const MountEntry& mount) {
    for (const char* folder : {"/proc", "/sys", "/dev", "/var/run", "/var/lock"})
        if (isUnder(QLatin1String(folder), mount.point))
            return true;
    return mount.type == "rootfs" || mount.type == "autofs" || mount.type == "binfmt_misc" ||
           mount.type == "fusectl" || mount.type == "rpc_pipefs" || mount.type == "nsfs";
}
