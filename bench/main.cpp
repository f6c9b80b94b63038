// The benchmark harness: every case on the simulated rig, offscreen, each figure beside its floor.
//   yolsample-bench [--quick] [--soak]
#include <QApplication>
#include <QTextStream>

#include "CaptureToScreenBench.h"
#include "FreeRunBench.h"
#include "MemoryBench.h"
#include "SavingBench.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const bool withSoak = quick || args.contains(QStringLiteral("--soak"));

    std::vector<bench::Row> rows;
    for (auto&& part : {bench::captureToScreen(quick), bench::freeRun(quick), bench::saving(quick),
                        bench::memory(quick)})
        rows.insert(rows.end(), part.begin(), part.end());
    if (withSoak) {
        const auto soakRows = bench::soak(quick);
        rows.insert(rows.end(), soakRows.begin(), soakRows.end());
    }
    bench::printRows(rows);
    return 0;
}
