// The one view of the four panes; see SharedView.h.
#include "SharedView.h"

#include "PaneView.h"
#include "YolDisplayEx.h"

namespace yol {

QSize SharedView::paneSize() const {
    return m_panes[0]->size();
}

// Width and height grow separately, so they may come from different panes: pages of 800 x 200 and
// 600 x 400 give 800 x 400.
QSize SharedView::pageSize() const {
    QSize largest(0, 0);
    for (const YolDisplayEx* pane : m_panes)
        largest = largest.expandedTo(pane->shownImage().size());
    return largest;
}

void SharedView::placeUnder(QPointF pagePoint, QPointF panePoint) {
    m_origin = originKeeping(pagePoint, panePoint, m_panes[0]->Zoom(), paneSize(), pageSize());
    for (YolDisplayEx* pane : m_panes)
        applyTo(pane);
}

// Changes only the stored origin; a pane receives it when applyTo is next called for it.
void SharedView::limitAgain() {
    m_origin = limitedOrigin(m_origin, m_panes[0]->Zoom(), paneSize(), pageSize());
}

void SharedView::applyTo(YolDisplayEx* pane) const {
    pane->SetViewOrigin(m_origin);
}

void SharedView::setAScopeRow(int row) {
    m_aScopeRow = row;
    for (YolDisplayEx* pane : m_panes)
        pane->SetAScopeRow(row);
}

void SharedView::followSetUp(QSize page1, QSize page2) {
    const std::array<QSize, 2> pages{page1, page2};
    // Setting up again with the same two sizes keeps the user's pan and A-scope row.
    if (pages == m_setUpPages)
        return;
    // Must be worked out before m_setUpPages is overwritten below, or the heights would always
    // match.
    const bool otherHeight =
        page1.height() != m_setUpPages[0].height() || page2.height() != m_setUpPages[1].height();
    m_setUpPages = pages;
    m_origin = {};
    for (YolDisplayEx* pane : m_panes)
        applyTo(pane);
    // A row chosen for the old height may not exist in the new page; a change of width alone
    // leaves it valid.
    if (otherHeight)
        setAScopeRow(-1);
}

void SharedView::repaint() const {
    for (YolDisplayEx* pane : m_panes)
        pane->update();
}

}  // namespace yol
