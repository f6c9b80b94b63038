// Settings-file keys, their ranges and the [Rig] / [BoardN] merge.
#include "BoardSettings.h"

#include <QStringList>
#include <functional>
#include <limits>

#include "ErrorCodes.h"

namespace yol {
namespace {

// The whole range of an int32_t, held in 64 bits so that a value is compared before it is
// narrowed.
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// Base 10 is fixed, so "0x10" is refused and "010" is ten. `out` is written only once the value is
// known to lie within `min`..`max`, both ends included.
bool parseInteger(const QString& text, int64_t min, int64_t max, int64_t& out) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value < min || value > max)
        return false;
    out = value;
    return true;
}

using Apply = std::function<bool(const QString& value, BoardSettings& s)>;

// Builds the setter of one numeric key. The bounds and `set` are captured by value because the
// returned function lives on in the static key table, long after this call. `set` runs only on a
// value in range, so the narrowing casts in the table lose nothing as long as each range fits the
// field's type.
Apply integer(int64_t min, int64_t max, std::function<void(BoardSettings&, int64_t)> set) {
    return [=](const QString& value, BoardSettings& s) {
        int64_t v = 0;
        if (!parseInteger(value, min, max, v))
            return false;
        set(s, v);
        return true;
    };
}

// One settings key: the name as the file spells it, and the function that checks a value and
// stores it, returning false where the value is refused.
struct Key {
    const char* name;
    Apply apply;
};

// The table is built on the first call and shared by all later ones. Its functions hold no board's
// state: they write into whichever BoardSettings they are handed, which lets the same entry be
// tried on a scratch copy and then applied for real.
const std::vector<Key>& commonKeys() {
    static const std::vector<Key> keys = {
        {"Source",
         [](const QString& v, BoardSettings& s) {
             // The comparison is exact, case included: "simulator" is refused.
             if (v == QLatin1String("Simulator"))
                 s.source = SourceKind::Simulator;
             else if (v == QLatin1String("GenICam"))
                 s.source = SourceKind::GenICam;
             else
                 return false;
             return true;
         }},
        {"Width", integer(16, 8192,
                          [](BoardSettings& s, int64_t v) {
                              // The flag tells a width the file gave from one left at its default,
                              // even where the two numbers are equal.
                              s.width = int(v);
                              s.widthGiven = true;
                          })},
        {"Height", integer(16, 8192,
                           [](BoardSettings& s, int64_t v) {
                               s.height = int(v);
                               s.heightGiven = true;
                           })},
        {"FrameRate", integer(0, 1000, [](BoardSettings& s, int64_t v) { s.frameRate = int(v); })},
        {"Pattern",
         [](const QString& v, BoardSettings& s) {
             if (v == QLatin1String("Ramp"))
                 s.pattern = PatternKind::Ramp;
             else if (v == QLatin1String("Scene"))
                 s.pattern = PatternKind::Scene;
             else
                 return false;
             return true;
         }},
        {"Motion", integer(0, 255, [](BoardSettings& s, int64_t v) { s.motion = int(v); })},
        {"Exposure", integer(1, 1000000, [](BoardSettings& s, int64_t v) { s.exposure = int(v); })},
        {"Offset", integer(-512, 511, [](BoardSettings& s, int64_t v) { s.offset = int(v); })},
        {"BinarizeLevel",
         integer(0, 255, [](BoardSettings& s, int64_t v) { s.binarizeLevel = int(v); })},
        {"Sync", integer(0, 1, [](BoardSettings& s, int64_t v) { s.sync = int(v); })},
        {"ExternalTrigger",
         integer(0, 1000, [](BoardSettings& s, int64_t v) { s.externalTrigger = int(v); })},
        {"GrabTimeout",
         integer(1, 600000, [](BoardSettings& s, int64_t v) { s.grabTimeout = int(v); })},
        {"OpenError", integer(Int32Min, Int32Max,
                              [](BoardSettings& s, int64_t v) { s.openError = int32_t(v); })},
        {"SetupError", integer(Int32Min, Int32Max,
                               [](BoardSettings& s, int64_t v) { s.setupError = int32_t(v); })},
        {"GrabError", integer(Int32Min, Int32Max,
                              [](BoardSettings& s, int64_t v) { s.grabError = int32_t(v); })},
        {"GrabErrorFrom",
         integer(1, Int32Max, [](BoardSettings& s, int64_t v) { s.grabErrorFrom = v; })},
        {"SyncDelay",
         integer(0, 100000, [](BoardSettings& s, int64_t v) { s.syncDelayUs = int(v); })},
        {"Jitter", integer(0, 100000, [](BoardSettings& s, int64_t v) { s.jitterUs = int(v); })},
        {"SkipEvery",
         integer(0, 1000000, [](BoardSettings& s, int64_t v) { s.skipEvery = int(v); })},
        {"SkewTolerance",
         integer(1, 10000000, [](BoardSettings& s, int64_t v) { s.skewToleranceUs = int(v); })},
    };
    return keys;
}

// Keys of the GenICam source; it checks their values itself when it opens.
const QStringList& genicamKeys() {
    static const QStringList keys = {"Camera0",  "Camera1",   "OffsetScale", "TriggerLine",
                                     "SyncLine", "Gain",      "PixelFormat", "OffsetX",
                                     "OffsetY",  "PacketSize"};
    return keys;
}

// [Rig] gives -1 just as an unknown name does, so a caller that must tell them apart has to
// compare the name too.
int boardOfSection(const QString& name) {
    if (name == QLatin1String("Board0"))
        return 0;
    if (name == QLatin1String("Board1"))
        return 1;
    return -1;
}

// The source a section's keys are judged by: its board's, or for [Rig] that of the board being
// read. As with every other key, the board's own section names it over [Rig], wherever the two
// stand in the file.
SourceKind effectiveSource(const IniDocument& document, int board) {
    // Stands where neither [Rig] nor the board's section names a valid source.
    SourceKind source = SourceKind::Simulator;
    // The last valid Source wins. A misspelt one is passed over here, since applyEntry refuses it
    // with its line when the sections are checked.
    const auto take = [&](const IniSection& section) {
        for (const IniEntry& e : section.entries)
            if (e.key == QLatin1String("Source") && e.value == QLatin1String("GenICam"))
                source = SourceKind::GenICam;
            else if (e.key == QLatin1String("Source") && e.value == QLatin1String("Simulator"))
                source = SourceKind::Simulator;
    };
    // Two passes, [Rig] first, so that the board's section overrides it even when it stands
    // earlier in the file.
    for (const IniSection& section : document.sections)
        if (section.name == QLatin1String("Rig"))
            take(section);
    for (const IniSection& section : document.sections)
        if (boardOfSection(section.name) == board)
            take(section);
    return source;
}

// Applies one entry to `s`, or says why not. Common keys are tried first, then the GenICam ones,
// which count only where `source` is GenICam; a refused entry leaves `s` without its value.
SettingsResult applyEntry(const IniEntry& e, const QString& section, SourceKind source,
                          BoardSettings& s) {
    for (const Key& key : commonKeys()) {
        if (e.key != QLatin1String(key.name))
            continue;
        // Once the name matches, the entry is settled here: a bad value returns one of the errors
        // below and never falls through to "unknown key".
        if (key.apply(e.value, s))
            return {};
        if (e.key == QLatin1String("Source"))
            return {err::SettingsUnknownSource, e.line,
                    QStringLiteral("unknown Source '%1' in [%2] (Simulator or GenICam)")
                        .arg(e.value, section)};
        // A word, not a number: its words are named, as Source's are.
        if (e.key == QLatin1String("Pattern"))
            return {err::SettingsValueOutOfRange, e.line,
                    QStringLiteral("%1=%2 in [%3]: Ramp or Scene").arg(e.key, e.value, section)};
        return {err::SettingsValueOutOfRange, e.line,
                QStringLiteral("%1=%2 in [%3]: not a number, or out of its range")
                    .arg(e.key, e.value, section)};
    }
    if (genicamKeys().contains(e.key)) {
        if (source == SourceKind::GenICam) {
            // Kept as text, unchecked, with the line beside it so that a value refused later can
            // still be traced to its place in the file.
            s.sourceKeys.insert(e.key, e.value);
            s.sourceKeyLines.insert(e.key, e.line);
            return {};
        }
        // A GenICam key under another source gets its own message, so that a correctly spelt key
        // is not reported as unknown.
        return {err::SettingsUnknownKey, e.line,
                QStringLiteral("key '%1' in [%2] is for Source=GenICam only").arg(e.key, section)};
    }
    return {err::SettingsUnknownKey, e.line,
            QStringLiteral("unknown key '%1' in [%2]").arg(e.key, section)};
}

// Stops at the first refused entry. Entries before it stay applied in `s`, so a section not yet
// checked belongs in a scratch copy.
SettingsResult applySection(const IniSection& section, SourceKind source, BoardSettings& s) {
    for (const IniEntry& e : section.entries) {
        const SettingsResult r = applyEntry(e, section.name, source, s);
        if (r.code != 0)
            return r;
    }
    return {};
}

}  // namespace

// Works in two rounds over the document: the first tries every section on scratch settings and
// returns the first error in file order, the second applies the sections that concern `board`.
// Since `out` is touched only by the reset and the second round, a refused document leaves it at
// its defaults, never half filled.
SettingsResult boardSettingsFrom(const IniDocument& document, int board, BoardSettings& out) {
    out = BoardSettings{};
    const SourceKind source[2] = {effectiveSource(document, 0), effectiveSource(document, 1)};
    // [Rig] speaks to both boards: it may hold the keys of either board's source.
    const bool anyGenICam = source[0] == SourceKind::GenICam || source[1] == SourceKind::GenICam;
    // With Source=GenICam in [Board0] alone, a Gain in [Rig] is accepted, and it lands in the
    // sourceKeys of board 1 too, although that board stays a Simulator.
    const SourceKind rigSource = anyGenICam ? SourceKind::GenICam : SourceKind::Simulator;
    // Every section is checked, so that both boards accept or refuse the same file; only [Rig]
    // and this board's own section are applied, in that order.
    BoardSettings rig, own, other;
    for (const IniSection& section : document.sections) {
        const int owner = boardOfSection(section.name);
        if (section.name != QLatin1String("Rig") && owner < 0)
            return {
                err::SettingsUnknownSection, section.line,
                QStringLiteral("unknown section [%1] (Rig, Board0 or Board1)").arg(section.name)};
        // In that same file a Gain in [Board1] is refused, as board 1's own source is the
        // Simulator.
        const SourceKind judgedBy = owner < 0 ? rigSource : source[owner];
        // The scratch settings are thrown away; only the result of the check matters.
        BoardSettings& scratch = owner < 0 ? rig : owner == board ? own : other;
        const SettingsResult r = applySection(section, judgedBy, scratch);
        if (r.code != 0)
            return r;
    }
    // The results are not looked at: the same sections passed above with the same sources. Keep
    // the sources of both rounds alike, or an error would be dropped here in silence. With
    // Width=1024 in [Board1] and 640 in [Rig], board 1 ends with 1024 and board 0 with 640,
    // whichever section comes first.
    for (const IniSection& section : document.sections)
        if (section.name == QLatin1String("Rig"))
            applySection(section, rigSource, out);
    for (const IniSection& section : document.sections)
        if (boardOfSection(section.name) == board)
            applySection(section, source[board], out);
    return {};
}

SettingsResult loadBoardSettings(const QString& path, int board, BoardSettings& out) {
    IniDocument document;
    const IniResult read = readIniFile(path, document);
    if (read.code != 0) {
        // boardSettingsFrom, which resets `out` otherwise, is not reached on this way out, so
        // settings from an earlier load are cleared here.
        out = BoardSettings{};
        return {read.code, read.line, read.what};
    }
    const SettingsResult result = boardSettingsFrom(document, board, out);
    // Set after the call, whose reset would wipe it, and set even where the settings were refused.
    out.path = path;
    return result;
}

// Joins path, line and reason as far as they are known, for example "rig.ini:12: unknown key 'Foo'
// in [Rig]". A line of 0 or less means that the failure has no place in the file, and the number
// is left out.
QString settingsFailureDetail(const QString& path, const SettingsResult& result) {
    const QString where =
        result.line > 0 ? QStringLiteral("%1:%2").arg(path, QString::number(result.line)) : path;
    return result.what.isEmpty() ? where : where + QStringLiteral(": ") + result.what;
}

}  // namespace yol
