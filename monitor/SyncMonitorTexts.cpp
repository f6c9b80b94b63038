// What the sync monitor shows; see SyncMonitorTexts.h.
#include "SyncMonitorTexts.h"

#include <cmath>

#include "NumberText.h"

namespace yol {
namespace {
// Turns the monitor's figures into display text, one cell or line at a time, and keeps no state
// between calls. An empty optional becomes None through orNone(), and every cell does so while the
// figures are not ready. Skews and offsets arrive in ns and pass through wholeMicroseconds()
// before they are shown.
const QString None = QStringLiteral("-");

template <typename T, typename F>
QString orNone(const std::optional<T>& value, F&& text) {
    return value ? text(*value) : None;
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}
}  // namespace

// 2500 ns gives 2.5 and so 3; -2500 ns gives -3.
qint64 wholeMicroseconds(int64_t ns) {
    return qint64(std::llround(double(ns) / 1000.0));
}

// In the order of MonitorColumn: the table uses one section number both as an index into this list
// and as the enum's value.
QStringList monitorColumnTitles() {
    return {QStringLiteral("フレーム番号"),   QStringLiteral("fps"),
            QStringLiteral("周期 (ms)"),      QStringLiteral("ばらつき (ms)"),
            QStringLiteral("スキップ"),       QStringLiteral("欠番"),
            QStringLiteral("ch1 との差 (µs)")};
}

QStringList monitorRowTitles() {
    return {QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("ch3"),
            QStringLiteral("ch4")};
}

QString monitorCell(const MonitorFigures& f, int channel, MonitorColumn column) {
    // The range check has to come before f.channels is indexed below.
    if (!f.ready || channel < 0 || channel >= Channels)
        return None;
    const ChannelFigures& c = f.channels[channel];
    switch (column) {
        case MonitorColumn::FrameId:
            return orNone(c.frameId, [](uint64_t id) { return QString::number(id); });
        case MonitorColumn::Fps:
            return orNone(c.fps, [](double v) { return fixed(v, 1); });
        case MonitorColumn::Period:
            return orNone(c.periodMs, [](double v) { return fixed(v, 2); });
        case MonitorColumn::Spread:
            return orNone(c.spreadMs, [](double v) { return fixed(v, 2); });
        case MonitorColumn::Skipped:
            return plainDecimal(c.skipped);
        case MonitorColumn::Missing:
            return plainDecimal(c.missing);
        case MonitorColumn::Offset:
            return orNone(c.offsetNs,
                          [](int64_t ns) { return plainDecimal(wholeMicroseconds(ns)); });
        // Count is the number of columns, not a column; it ends in the same None as a value
        // outside the enum.
        case MonitorColumn::Count:
            break;
    }
    return None;
}

QString skewLine(const MonitorFigures& f) {
    const auto us = [](int64_t ns) { return plainDecimal(wholeMicroseconds(ns)); };
    const bool shown = f.ready;
    return QStringLiteral("スキュー 最新 %1 µs 最大 %2 µs")
        .arg(shown ? orNone(f.lastSkewNs, us) : None, shown ? orNone(f.maxSkewNs, us) : None);
}

QString toleranceLine(const MonitorFigures& f) {
    // The counts have no empty state, so the dashes are written out here; otherwise figures that
    // are not ready would read as zeros.
    if (!f.ready)
        return QStringLiteral("許容 - µs 超え - / - 組 取込失敗 - 回");
    return QStringLiteral("許容 %1 µs 超え %2 / %3 組 取込失敗 %4 回")
        .arg(plainDecimal(f.toleranceUs), plainDecimal(f.setsOver), plainDecimal(f.sets),
             plainDecimal(f.failures));
}

QString recordingLine(int64_t recorded, int64_t dropped) {
    return QStringLiteral("記録 %1 組 落ち %2 組")
        .arg(plainDecimal(recorded), plainDecimal(dropped));
}

}  // namespace yol
