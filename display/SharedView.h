// The one view of the four panes: the page point at their top-left corner (the pan) and the row
// the A-scope samples, kept here once and given to every pane.
#pragma once

#include <QPointF>
#include <QSize>
#include <array>

#include "PaneCommands.h"

namespace yol {

class SharedView {
public:
    explicit SharedView(const Panes& panes) : m_panes(panes) {}

    QPointF origin() const { return m_origin; }
    // The page row the A-scope samples; -1 for the middle row.
    int aScopeRow() const { return m_aScopeRow; }

    // Pane 1's size: all four panes have it.
    QSize paneSize() const;
    // The size of the largest page the panes hold, so that every page can be seen whole.
    QSize pageSize() const;

    // Moves the view so that `pagePoint` lies under `panePoint`, as near as the pan's range at the
    // panes' zoom allows, and repaints the panes that it moves from the pages they hold.
    void placeUnder(QPointF pagePoint, QPointF panePoint);
    // Keeps the top-left page point after a change of zoom or pane size, brought into the range
    // again; like the zoom, the panes show it from their next drawing on.
    void limitAgain();
    // Gives the pane the view as its next drawing must show it.
    void applyTo(YolDisplayEx* pane) const;
    void setAScopeRow(int row);
    // After a set-up: pages of another size start at 0, 0; another height brings the A-scope back
    // to the middle row.
    void followSetUp(QSize page1, QSize page2);
    // Repaints the panes from the pages they hold.
    void repaint() const;

private:
    Panes m_panes;
    QPointF m_origin;
    int m_aScopeRow = -1;
    std::array<QSize, 2> m_setUpPages{QSize(0, 0), QSize(0, 0)};
};

}  // namespace yol
