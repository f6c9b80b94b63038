// INI reader; see IniFile.h.
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <set>

#include "ErrorCodes.h"

namespace yol {
namespace {

// Cuts at the first semicolon wherever it stands, since there is no quoting or escape: a value
// cannot contain one. Trimming also removes the '\r' that CRLF files leave after the split at
// '\n'.
QByteArray withoutComment(QByteArray line) {
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0)
        line.truncate(semicolon);
    return line.trimmed();
}

bool isSectionHeader(const QByteArray& line) {
    // The size test comes first because front() and back() need a non-empty line. "[]" passes here
    // and is refused by parseIni for its empty name.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// A line's text as a log line quotes it: cut short, and without control characters.
QString quoted(const QByteArray& line) {
    QString text = QString::fromUtf8(line.left(60));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return QLatin1Char('\'') + text +
           (line.size() > 60 ? QStringLiteral("...'") : QStringLiteral("'"));
}

IniResult malformed(int line, const QString& what) {
    return {err::SettingsMalformedLine, line, what};
}

}  // namespace

IniResult parseIni(const QByteArray& text, IniDocument& out) {
    // Cleared first, so nothing of an earlier document remains. After a failure `out` may still
    // hold what was read before the offending line, so callers must check the code.
    out = IniDocument{};
    if (text.size() > MaxIniFileBytes)
        return {err::SettingsFileTooLarge, 0, QStringLiteral("larger than 1 MiB")};
    QByteArray body = text;
    // A UTF-8 byte order mark left in place would stick to the first line and keep "[Rig]" from
    // being seen as a header.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);

    // Keyed by section name, not by position in the document, so repeating a header does not allow
    // its keys to be given again. The comparison is case-sensitive.
    std::set<std::pair<QString, QString>> seen;
    int lineNumber = 0;
    for (const QByteArray& raw : body.split('\n')) {
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // file.
        ++lineNumber;
        const QByteArray line = withoutComment(raw);
        if (line.isEmpty())
            continue;
        if (line.contains('\0'))
            return malformed(lineNumber, QStringLiteral("a NUL character in the line"));
        // Tested before the search for '=', so "[a=b]" is a section named "a=b".
        if (isSectionHeader(line)) {
            const QString name = QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed();
            if (name.isEmpty())
                return malformed(lineNumber, QStringLiteral("a section without a name"));
            // A repeated header adds another section of the same name; merging them is left to the
            // reader of the document.
            out.sections.push_back({name, lineNumber, {}});
            continue;
        }
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c", and "a=" gives an
        // empty value.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            return malformed(lineNumber, quoted(line) + QStringLiteral(" is no key=value line"));
        const QString key = QString::fromUtf8(line.left(equals)).trimmed();
        if (key.isEmpty())
            return malformed(lineNumber, quoted(line) + QStringLiteral(" has no key before '='"));
        // Must precede the back() below, which needs at least one section.
        if (out.sections.empty())
            return malformed(lineNumber,
                             QStringLiteral("key '%1' stands before any section").arg(key));
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key.contains(QLatin1Char(' ')))
            return malformed(lineNumber, QStringLiteral("key '%1' has a blank in it").arg(key));
        IniSection& section = out.sections.back();
        if (!seen.insert({section.name, key}).second)
            return {err::SettingsDuplicateKey, lineNumber,
                    QStringLiteral("key '%1' given twice in [%2]").arg(key, section.name)};
        section.entries.push_back({key, value, lineNumber});
    }
    return {};
}

IniResult readIniFile(const QString& path, IniDocument& out) {
    out = IniDocument{};
    if (path.isEmpty())
        return {err::SettingsFileNotNamed, 0, QStringLiteral("no settings file named")};
    const QFileInfo info(path);
    if (!info.exists())
        return {err::SettingsFileMissing, 0, QStringLiteral("no such file")};
    if (!info.isFile())
        return {err::SettingsFileUnreadable, 0, QStringLiteral("not a file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {err::SettingsFileUnreadable, 0, file.errorString()};
    // Read one byte past the limit so that a file that grew after the check is still refused.
    const QByteArray text = file.read(MaxIniFileBytes + 1);
    // read() returns whatever it got before an error, so only this check keeps a partly read file
    // from being parsed as whole.
    if (file.error() != QFileDevice::NoError)
        return {err::SettingsFileUnreadable, 0, file.errorString()};
    return parseIni(text, out);
}

}  // namespace yol
