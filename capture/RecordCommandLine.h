// The command line: `yolsample --record FOLDER --settings FILE [--sets N] [--format bmp|png]`
// records N sets without a window; `--help` and `--version` answer and end.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>

#include "Clock.h"
#include "PageFormat.h"

namespace yol {

struct RecordArguments {
    QString folder;
    QString settings;
    int64_t sets = 1;
    PageFormat format = PageFormat::Bmp;
};

struct ParsedArguments {
    enum class Outcome { Record, Help, Version, Bad } outcome = Outcome::Bad;
    RecordArguments record;
    QString problem;  // for Bad
};

// The arguments after the program's name.
ParsedArguments parseRecordArguments(const QStringList& args);
QString recordUsage();

// Whether the program runs as the command line: its first argument is an option.
bool isCommandLine(int argc, char** argv);

struct CommandLineIo {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;
    // The terminal's width in columns, or 0; asked at each redraw of the progress bar.
    int (*errColumns)() = nullptr;
    // The signal that asks the recording to stop, or 0; asked before each set.
    int (*stopSignal)() = nullptr;
};

// Runs the command line; the exit status: 0 done, 1 a failure, 2 bad arguments, 128 + the
// signal's number when a stop signal ended the recording early.
int runCommandLine(const QStringList& args, const QString& version, const CommandLineIo& io,
                   Clock& clock = steadyClock());

// The program's entry for the command line: no window and no display.
int commandLineMain(int argc, char** argv, const QString& version);

}  // namespace yol
