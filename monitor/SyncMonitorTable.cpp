// The sync monitor's table model; see SyncMonitorTable.h.
#include "SyncMonitorTable.h"

#include "SyncMonitorTexts.h"

namespace yol {

void SyncMonitorTable::show(const MonitorFigures& figures) {
    m_figures = figures;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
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
