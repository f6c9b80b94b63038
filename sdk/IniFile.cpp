// INI reader; see IniFile.h.
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <set>

#include "ErrorCodes.h"

namespace yol {
namespace {

// Turns INI text into sections of key and value pairs, stopping at the first line that breaks the
// rules and returning its error code and number. readIniFile checks the path, reads a bounded
// number of bytes and hands them to parseIni, which strips each line and takes it as a header or
// as an entry of the latest section. Both clear the output first, but a refusal midway leaves the
// sections read so far in it.
QByteArray withoutComment(QByteArray line) {
    // The cut falls at the first ';' wherever it stands, so a value cannot contain one.
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0)
        line.truncate(semicolon);
    return line.trimmed();
}

bool isSectionHeader(const QByteArray& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

IniResult parseIni(const QByteArray& text, IniDocument& out) {
    out = IniDocument{};
    if (text.size() > MaxIniFileBytes)
        return {err::SettingsFileTooLarge, 0};
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);

    // Keyed by section name, so a header may appear twice and open two sections, but they may not
    // share a key.
    std::set<std::pair<QString, QString>> seen;
    int lineNumber = 0;
    for (const QByteArray& raw : body.split('\n')) {
        ++lineNumber;
        const QByteArray line = withoutComment(raw);
        if (line.isEmpty())
            continue;
        if (line.contains('\0'))
            return {err::SettingsMalformedLine, lineNumber};
        if (isSectionHeader(line)) {
            const QString name = QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed();
            if (name.isEmpty())
                return {err::SettingsMalformedLine, lineNumber};
            out.sections.push_back({name, lineNumber, {}});
            continue;
        }
        // The first '=' splits: "a = b=c" gives the value "b=c". An empty value passes, an empty
        // key does not.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || out.sections.empty())
            return {err::SettingsMalformedLine, lineNumber};
        const QString key = QString::fromUtf8(line.left(equals)).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key.isEmpty() || key.contains(QLatin1Char(' ')))
            return {err::SettingsMalformedLine, lineNumber};
        IniSection& section = out.sections.back();
        if (!seen.insert({section.name, key}).second)
            return {err::SettingsDuplicateKey, lineNumber};
        section.entries.push_back({key, value, lineNumber});
    }
    return {};
}

IniResult readIniFile(const QString& path, IniDocument& out) {
    out = IniDocument{};
    if (path.isEmpty())
        return {err::SettingsFileNotNamed, 0};
    const QFileInfo info(path);
    if (!info.exists())
        return {err::SettingsFileMissing, 0};
    if (!info.isFile())
        return {err::SettingsFileUnreadable, 0};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {err::SettingsFileUnreadable, 0};
    // Read one byte past the limit so that a file that grew after the check is still refused.
    const QByteArray text = file.read(MaxIniFileBytes + 1);
    // A failed read can also return no bytes, which would otherwise parse as a valid empty
    // document.
    if (file.error() != QFileDevice::NoError)
        return {err::SettingsFileUnreadable, 0};
    return parseIni(text, out);
}

}  // namespace yol
