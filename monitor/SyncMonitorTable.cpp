// The sync monitor's table model; see SyncMonitorTable.h.
#include "SyncMonitorTable.h"

#include "SyncMonitorTexts.h"

#include <utility>

namespace yol {

void SyncMonitorTable::show(const MonitorFigures& figures) {
    const MonitorFigures before = std::exchange(m_figures, figures);
    // Only the cells whose texts changed, so that a view repaints no more than those: during
    // free-run most figures stand still while the frame ids move.
    for (int r = 0; r < Channels; ++r) {
        for (int c = 0; c < int(MonitorColumn::Count); ++c) {
            const MonitorColumn column = MonitorColumn(c);
            if (monitorCell(figures, r, column) != monitorCell(before, r, column))
                emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
        }
    }
}

int SyncMonitorTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Channels;
}

int SyncMonitorTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(MonitorColumn::Count);
}

QVariant SyncMonitorTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return monitorCell(m_figures, index.row(), MonitorColumn(index.column()));
}

QVariant SyncMonitorTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    const QStringList titles =
        orientation == Qt::Horizontal ? monitorColumnTitles() : monitorRowTitles();
    return section >= 0 && section < titles.size() ? QVariant(titles[section]) : QVariant();
}

}  // namespace yol
