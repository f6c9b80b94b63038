// A strict reader of INI text: sections, key = value lines and ';' comments, with bounded input.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace yol {

struct IniEntry {
    QString key;
    QString value;
    int line = 0;
};

struct IniSection {
    QString name;
    int line = 0;
    std::vector<IniEntry> entries;
};

struct IniDocument {
    std::vector<IniSection> sections;
};

struct IniResult {
    int32_t code = 0;  // 0, or one of the Settings* error codes
    int line = 0;      // the offending line, 1-based, when there is one
    QString what;      // what is wrong there, for a log line: "key 'Width' given twice in [Rig]"
};

// Larger files are refused before they are read, so no input can make the reader allocate without
// bound.
inline constexpr qint64 MaxIniFileBytes = 1 << 20;

IniResult parseIni(const QByteArray& text, IniDocument& out);
IniResult readIniFile(const QString& path, IniDocument& out);

}  // namespace yol
