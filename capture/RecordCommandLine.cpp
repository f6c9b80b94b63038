// The command line; see RecordCommandLine.h.
#include "RecordCommandLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <filesystem>
#include <optional>

#include "CommandLineRig.h"
#include "ErrorCodes.h"
#include "RecordProgress.h"
#include "SetRecorder.h"
#include "StopSignals.h"

namespace yol {
namespace {

using Outcome = ParsedArguments::Outcome;

// Turns the program's arguments into one recording run and its exit status. commandLineMain
// prepares the application, the terminal and the signals, and runCommandLine has the arguments
// parsed and answers help, version and bad input itself. Only a complete request reaches record(),
// which makes the folder, sets up the rig, then captures sets one by one and hands each to the
// recorder. Errors travel back as text or optional values, and fail() and stopped() turn them into
// a line on stderr and a status.
ParsedArguments bad(const QString& problem) {
    ParsedArguments p;
    p.problem = problem;
    return p;
}

// "--name value" or "--name=value"; the value of an option at `i`, moving `i` past it.
std::optional<QString> valueAt(const QStringList& args, qsizetype& i, const QString& name) {
    const QString arg = args[i];
    if (arg.startsWith(name + QLatin1Char('=')))
        return arg.mid(name.size() + 1);
    if (i + 1 >= args.size())
        return std::nullopt;
    // For "--sets 5" with `i` at 0 this returns "5" and leaves `i` at 1, so the caller's loop goes
    // on at 2. With "--sets=5" `i` does not move.
    return args[++i];
}

// Text goes out in the user's locale encoding, and is flushed so that it keeps its place among the
// progress lines.
void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

int fail(const CommandLineIo& io, const QString& message, int32_t code) {
    print(io.err, QStringLiteral("yolsample: %1 (%2)\n").arg(message, QString::number(code)));
    return 1;
}

// A stop is reported with the shell's convention for signals: SIGINT is 2, so the status is 130.
int stopped(const CommandLineIo& io, int signal, int64_t recorded, int64_t total) {
    print(io.err, QStringLiteral("yolsample: stopped by %1: %2 of %3 sets recorded\n")
                      .arg(QLatin1String(stopSignalName(signal)))
                      .arg(recorded)
                      .arg(total));
    return 128 + signal;
}

// A link on the way to `path` whose folder is not there, such as one onto a disk that is not
// mounted; empty when there is none.
std::filesystem::path linkToNothingOn(std::filesystem::path path) {
    // Walks from the folder itself up towards the root, so the link nearest to the folder is the
    // one named.
    for (; !path.empty(); path = path.parent_path()) {
        std::error_code error;
        // symlink_status looks at the link itself while exists follows it; both answers together
        // mean a link whose target is gone.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) &&
            !std::filesystem::exists(path, error))
            return path;
        // The root is its own parent, so without this test an absolute path would loop forever.
        if (path == path.parent_path())
            break;
    }
    return {};
}

// The folder with any parents it lacks; empty when it is there, else why it cannot be.
QString makeFolder(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    // A folder that is already there is no error here, so recording into an existing one goes on.
    std::filesystem::create_directories(path, error);
    if (!error)
        return {};
    // The system's "File exists" would say the opposite of what is wrong.
    if (const std::filesystem::path link = linkToNothingOn(path); !link.empty()) {
        // A separate error code keeps read_symlink from throwing, and leaves the first one
        // untouched.
        std::error_code unread;
        const QString target =
            QFile::decodeName(std::filesystem::read_symlink(link, unread).c_str());
        return QStringLiteral(
                   "%1: the folder cannot be made: %2 is a link to %3, which is not "
                   "there")
            .arg(folder, QFile::decodeName(link.c_str()), target);
    }
    return QStringLiteral("%1: the folder cannot be made: %2")
        .arg(folder, QString::fromLocal8Bit(error.message()));
}

int record(const RecordArguments& args, const CommandLineIo& io, Clock& clock) {
    if (const QString failure = makeFolder(args.folder); !failure.isEmpty())
        return fail(io, failure, err::FileWriteFailed);
    // Without a stopSignal function the answer is 0, the same as no signal, so the loop below
    // needs no null test.
    const auto signalNow = [&io] { return io.stopSignal != nullptr ? io.stopSignal() : 0; };
    CommandLineRig rig(clock, [&] { return signalNow() != 0; });
    const auto failure = rig.setUp(args.settings);
    // Asked before the failure, so that a set-up cut short by a stop ends with the signal's status
    // and not with 1.
    if (rig.interrupted())
        return stopped(io, signalNow(), 0, args.sets);
    if (failure)
        return fail(io, failure->message, failure->code);
    SetRecorder::Options options;
    options.format = args.format;
    SetRecorder recorder(std::move(options));
    if (const QString failure = recorder.start(args.folder); !failure.isEmpty())
        return fail(io, failure, err::FileWriteFailed);
    RecordProgress progress(io.err, io.errIsTerminal, args.sets, clock, io.errColumns);
    int stoppedBy = 0;
    for (int64_t set = 1; set <= args.sets; ++set) {
        // A signal that arrives between two captures ends the loop here, before another capture
        // begins.
        if ((stoppedBy = signalNow()) != 0)
            break;
        const auto failure = rig.capture(set);
        // A set whose wait a stop cut short never came: it is not recorded.
        if (rig.interrupted()) {
            stoppedBy = signalNow();
            break;
        }
        // The sets captured before the failure are finished and the bar's line is ended first, so
        // the message starts on a line of its own.
        if (failure) {
            recorder.finish();
            progress.end(recorder.recordedSets());
            return fail(io, failure->message, failure->code);
        }
        // A command line records every set: it waits for room rather than drop one.
        if (!recorder.recordWaiting(rig.lastSet()))
            break;
        progress.update(recorder.recordedSets());
    }
    // Every way out of the loop passes here. The count and the failure are read only after
    // finish(), so they include what happened while it ran.
    recorder.finish();
    progress.end(recorder.recordedSets());
    // A failed write wins over a stop: if both happened, the status is 1 and not 128 plus the
    // signal.
    if (!recorder.failure().isEmpty())
        return fail(io, QStringLiteral("recording stopped: %1").arg(recorder.failure()),
                    err::FileWriteFailed);
    if (stoppedBy != 0)
        return stopped(io, stoppedBy, recorder.recordedSets(), args.sets);
    return 0;
}

}  // namespace

QString recordUsage() {
    return QStringLiteral(
        "Usage: yolsample\n"
        "       yolsample --record FOLDER --settings FILE [--sets N] [--format bmp|png]\n"
        "       yolsample --help | --version\n"
        "\n"
        "Without options the window opens. With --record no window opens and no display is\n"
        "needed: both boards are opened with the video settings FILE and set up for\n"
        "four-channel capture as the window sets them up, then N sets (default 1) are captured\n"
        "back to back and written to FOLDER (made when missing) as {set:06d}_ch{k}.bmp, or .png\n"
        "with --format png, numbered on after the sets FOLDER holds, each set's frame timing in\n"
        "FOLDER/timing.csv.\n"
        "\n"
        "Ctrl-C (SIGINT), SIGTERM or SIGHUP ends the recording at once, with every set captured\n"
        "before it written whole (a capture still waiting for its frames is not recorded); a\n"
        "second one ends the program at once.\n"
        "\n"
        "Exit status: 0 when all N sets were recorded; 1 on a failure (the files written before\n"
        "it are kept); 2 on bad arguments; 128 + the signal's number when stopped early (130\n"
        "for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP).\n");
}

// Goes through the arguments once, filling the record as it goes, and returns at the first
// problem. For "--record out --settings=a.ini --sets 3" the loop stands at 0, 2 and 3: a separate
// value is stepped over by valueAt, a joined one is not.
ParsedArguments parseRecordArguments(const QStringList& args) {
    // Help and version are looked for before anything else, so they answer even beside arguments
    // that would be refused.
    if (args.contains(QStringLiteral("--help")))
        return {Outcome::Help, {}, {}};
    if (args.contains(QStringLiteral("--version")))
        return {Outcome::Version, {}, {}};
    ParsedArguments p;
    p.outcome = Outcome::Record;
    QStringList seen;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        // The part before the first "=", so "--sets=5" and "--sets" give the same name and count
        // as the same option in the test for repeats.
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (!name.startsWith(QLatin1String("--")))
            return bad(QStringLiteral("unexpected argument '%1'").arg(arg));
        if (seen.contains(name))
            return bad(QStringLiteral("%1 given twice").arg(name));
        seen.append(name);
        const bool known = name == QLatin1String("--record") ||
                           name == QLatin1String("--settings") || name == QLatin1String("--sets") ||
                           name == QLatin1String("--format");
        if (!known)
            return bad(QStringLiteral("unknown option '%1'").arg(name));
        const std::optional<QString> value = valueAt(args, i, name);
        if (!value || value->isEmpty())
            return bad(QStringLiteral("%1 needs a value").arg(name));
        if (name == QLatin1String("--record")) {
            p.record.folder = *value;
        } else if (name == QLatin1String("--settings")) {
            p.record.settings = *value;
        } else if (name == QLatin1String("--sets")) {
            bool ok = false;
            p.record.sets = value->toLongLong(&ok);
            // The conversion gives 0 for text that is no number or does not fit; both ends of the
            // range are allowed.
            if (!ok || p.record.sets < 1 || p.record.sets > 1000000000)
                return bad(QStringLiteral("--sets takes a whole number from 1 to 1000000000"));
        } else if (*value == QLatin1String("bmp") || *value == QLatin1String("png")) {
            p.record.format = *value == QLatin1String("png") ? PageFormat::Png : PageFormat::Bmp;
        } else {
            return bad(QStringLiteral("--format takes bmp or png"));
        }
    }
    // An empty value was refused in the loop, so an empty folder here can only mean that the
    // option was not given.
    if (p.record.folder.isEmpty())
        return bad(QStringLiteral("--record FOLDER is missing"));
    if (p.record.settings.isEmpty())
        return bad(QStringLiteral("--settings FILE is missing"));
    return p;
}

// Each test guards the next: argv[1] is read only when it exists, and its second character only
// after a first "-", where at worst it is the terminator. A single dash, as in "-x", does not
// count.
bool isCommandLine(int argc, char** argv) {
    return argc > 1 && argv[1][0] == '-' && argv[1][1] == '-';
}

// Help and version go to stdout with status 0, so they can be piped; a bad call prints its problem
// and the usage on stderr.
int runCommandLine(const QStringList& args, const QString& version, const CommandLineIo& io,
                   Clock& clock) {
    const ParsedArguments parsed = parseRecordArguments(args);
    switch (parsed.outcome) {
        case Outcome::Help:
            print(io.out, recordUsage());
            return 0;
        case Outcome::Version:
            print(io.out, QStringLiteral("yolsample %1\n").arg(version));
            return 0;
        case Outcome::Bad:
            print(io.err, QStringLiteral("yolsample: %1\n\n").arg(parsed.problem) + recordUsage());
            return 2;
        case Outcome::Record:
            break;
    }
    return record(parsed.record, io, clock);
}

int commandLineMain(int argc, char** argv, const QString& version) {
    // Files and boards only: no platform plug-in is loaded, so no display is needed.
    QCoreApplication app(argc, argv);
    CommandLineIo io;
    io.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    io.errColumns = [] {
        // When the terminal cannot be asked, 0 stands for an unknown width and the progress bar
        // falls back to its own default.
        winsize size{};
        return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? int(size.ws_col) : 0;
    };
    // Done before the run starts, so that a signal during set-up is already seen by the rig.
    catchStopSignals();
    io.stopSignal = stopSignal;
    // The files are what it makes: the progress lines of a reader gone (`| head`) go nowhere.
    ignoreBrokenPipes();
    // The first argument is the program's name, which the parser would refuse as unexpected.
    return runCommandLine(QCoreApplication::arguments().mid(1), version, io);
}

}  // namespace yol
