// What the sync monitor shows of its figures: the table's column titles and cells, and its lines.
// "-" stands wherever there is no figure.
#pragma once

#include <QString>
#include <QStringList>

#include "SyncMonitorModel.h"

namespace yol {

enum class MonitorColumn { FrameId, Fps, Period, Spread, Skipped, Missing, Offset, Count };

QStringList monitorColumnTitles();
QStringList monitorRowTitles();
QString monitorCell(const MonitorFigures& f, int channel, MonitorColumn column);
// "スキュー 最新 {a} µs 最大 {b} µs"
QString skewLine(const MonitorFigures& f);
// "許容 {t} µs 超え {n} / {m} 組 取込失敗 {f} 回"
QString toleranceLine(const MonitorFigures& f);
// "記録 {r} 組 落ち {d} 組"
QString recordingLine(int64_t recorded, int64_t dropped);
// Whole µs of a time in ns, halves away from zero.
qint64 wholeMicroseconds(int64_t ns);

}  // namespace yol
