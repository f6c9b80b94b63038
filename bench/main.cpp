// The benchmark harness: every case on the simulated rig, offscreen, each figure beside its floor.
//   yolsample-bench [--quick] [--soak] [--only <case>[,<case>...]]
// Cases: capture, freerun, saving, memory, soak.
#include <QApplication>
#include <QTextStream>
#include <functional>

#include "CaptureToScreenBench.h"
#include "FreeRunBench.h"
#include "MemoryBench.h"
#include "SavingBench.h"

namespace {

struct Case {
    const char* name;
    std::function<std::vector<bench::Row>(bool)> run;
    bool byDefault;
};

QStringList onlyCases(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--only"));
    if (at < 0 || at + 1 >= args.size()) return {};
    return args[at + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const bool withSoak = quick || args.contains(QStringLiteral("--soak"));
    const QStringList only = onlyCases(args);

    const std::vector<Case> cases = {
        {"capture", bench::captureToScreen, true}, {"freerun", bench::freeRun, true},
        {"saving", bench::saving, true},           {"memory", bench::memory, true},
        {"soak", bench::soak, withSoak},
    };
    std::vector<bench::Row> rows;
    for (const Case& c : cases) {
        const bool wanted = only.isEmpty() ? c.byDefault : only.contains(QLatin1String(c.name));
        if (!wanted) continue;
        const std::vector<bench::Row> part = c.run(quick);
        rows.insert(rows.end(), part.begin(), part.end());
    }
    bench::printRows(rows);
    return 0;
}
