// The benchmark harness: every case on the simulated rig, each figure beside its floor; offscreen
// unless QT_QPA_PLATFORM names another platform (scripts/bench runs capture and free-run on X).
//   yolsample-bench [--quick] [--soak] [--only CASE[,CASE...]] [--rows-only]
// Cases: capture, freerun, saving, memory, firstcapture, monitor, recording, kernels, soak,
// genicam, gige. Without --only: the first eight, soak with --soak, and with --quick every case for
// a moment. --rows-only leaves out the table's head, for a run that adds rows to another's table.
#include <functional>

#include "CaptureToScreenBench.h"
#include "FirstCaptureBench.h"
#include "FreeRunBench.h"
#include "GenICamBench.h"
#include "GigELiveViewBench.h"
#include "KernelBench.h"
#include "MemoryBench.h"
#include "MessageBoxes.h"
#include "MonitorBench.h"
#include "ProgramFont.h"
#include "RecordingBench.h"
#include "SavingBench.h"
#include "TimedApplication.h"

namespace {

struct Case {
    const char* name;
    std::function<std::vector<bench::Row>(bool)> run;
    bool byDefault;
};

QStringList onlyCases(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--only"));
    if (at < 0 || at + 1 >= args.size())
        return {};
    return args[at + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    // As the program starts: its name, and the face its text boxes are painted in.
    QApplication::setApplicationName(applicationTitle());
    applyProgramFont();
    const QStringList args = QCoreApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const QStringList only = onlyCases(args);

    const std::vector<Case> cases = {
        {"capture", bench::captureToScreen, true},
        {"freerun", bench::freeRun, true},
        {"saving", bench::saving, true},
        {"memory", bench::memory, true},
        {"firstcapture", bench::firstCapture, true},
        {"monitor", bench::monitor, true},
        {"soak", bench::soak, quick || args.contains(QStringLiteral("--soak"))},
        {"genicam", bench::genicam, quick},
        {"recording", bench::recording, true},
        {"kernels", bench::kernels, true},
        {"gige", bench::gigeLiveView, quick},
    };
    std::vector<bench::Row> rows;
    for (const Case& c : cases) {
        if (!(only.isEmpty() ? c.byDefault : only.contains(QLatin1String(c.name))))
            continue;
        const std::vector<bench::Row> part = c.run(quick);
        rows.insert(rows.end(), part.begin(), part.end());
    }
    bench::printRows(rows, !args.contains(QStringLiteral("--rows-only")));
    return 0;
}
