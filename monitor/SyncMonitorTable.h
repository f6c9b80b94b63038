// The sync monitor's table as a Qt table model: rows ch1..ch4, one column per figure. It shows the
// figures it was last given, and tells its view of a change in one dataChanged for the whole table.
#pragma once

#include <QAbstractTableModel>

#include "SyncMonitorModel.h"

namespace yol {

class SyncMonitorTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const MonitorFigures& figures);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    MonitorFigures m_figures;
};

}  // namespace yol
