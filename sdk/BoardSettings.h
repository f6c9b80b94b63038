// The settings one board takes from the video settings file: [Rig] values, overridden by [BoardN].
#pragma once

#include <QMap>
#include <QString>
#include <cstdint>

#include "IniFile.h"

namespace yol {

enum class SourceKind { Simulator, GenICam };
enum class PatternKind { Ramp, Scene };

struct BoardSettings {
    SourceKind source = SourceKind::Simulator;
    int width = 640;
    int height = 480;
    int frameRate = 30;
    PatternKind pattern = PatternKind::Scene;
    int motion = 1;
    int exposure = 5000;
    int offset = 0;
    int binarizeLevel = 128;
    int sync = 1;
    int externalTrigger = 0;
    int grabTimeout = 10000;
    int32_t openError = 0;
    int32_t setupError = 0;
    int32_t grabError = 0;
    int64_t grabErrorFrom = 1;
    int syncDelayUs = 0;         // from board 0's sync output to the start of board 1's frames
    int jitterUs = 0;            // each channel's start moves by a pseudo-random 0..jitterUs
    int skipEvery = 0;           // every Nth frame of a channel arrives incomplete; 0: none
    int skewToleranceUs = 1000;  // the within-set skew the sync monitor accepts
    bool widthGiven = false;
    bool heightGiven = false;
    // Keys that only one source understands, as written; that source checks them, and names
    // the line of one it refuses.
    QMap<QString, QString> sourceKeys;
    QMap<QString, int> sourceKeyLines;  // where each was written last, 1-based
    QString path;                       // the settings file, where they came from one
};

struct SettingsResult {
    int32_t code = 0;
    int line = 0;  // the offending line, 1-based, when there is one
    QString what;  // the key or section and why, for a log line
};

// "{file}:{line}: {what}" (no line when the fault is the whole file's), the detail a board gives
// beside the code of a settings file it refused.
QString settingsFailureDetail(const QString& path, const SettingsResult& result);

// Merges and checks the document for board `board` (0 or 1).
SettingsResult boardSettingsFrom(const IniDocument& document, int board, BoardSettings& out);
SettingsResult loadBoardSettings(const QString& path, int board, BoardSettings& out);

}  // namespace yol
