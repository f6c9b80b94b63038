// The pointer over the four panes; see PaneInspector.h.
#include "PaneInspector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "PaneView.h"
#include "SharedView.h"
#include "YolDisplayEx.h"

namespace yol {
namespace {

// One notch of a wheel, in eighths of a degree.
constexpr int WheelStep = 120;
// The readout stays while the pointer rests on the image, not the few seconds of a tooltip.
constexpr int ReadoutShownMs = 60 * 60 * 1000;

QPoint pixelOf(QPointF at) {
    return {int(std::floor(at.x())), int(std::floor(at.y()))};
}

}  // namespace

PaneInspector::PaneInspector(const Panes& panes, SharedView& view, Controls controls,
                             QObject* parent)
    : QObject(parent), m_panes(panes), m_view(view), m_controls(controls) {
    for (YolDisplayEx* pane : m_panes) {
        pane->setMouseTracking(true);
        pane->installEventFilter(this);
    }
}

int PaneInspector::indexOf(const QObject* watched) const {
    for (int i = 0; i < 4; ++i)
        if (m_panes[i] == watched)
            return i;
    return -1;
}

bool PaneInspector::eventFilter(QObject* watched, QEvent* event) {
    const int pane = indexOf(watched);
    if (pane < 0)
        return false;
    switch (event->type()) {
        case QEvent::Paint:
            painting(pane);
            return false;
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (m_pressed >= 0)
                move(e->position());
            hover(pane, e->position(), e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                press(pane, e->position());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                release(e->position());
            return true;
        }
        case QEvent::Wheel:
            wheel(pane, *static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::ToolTip: {
            const auto* e = static_cast<QHelpEvent*>(event);
            hover(pane, e->pos(), e->globalPos());
            return true;
        }
        case QEvent::ContextMenu:
            // The pane's menu opens where the pointer rests, which is where the readout stands.
            m_hovered = -1;
            QToolTip::hideText();
            return false;
        case QEvent::Leave:
            if (m_hovered == pane) {
                m_hovered = -1;
                QToolTip::hideText();
            }
            return false;
        default:
            return false;
    }
}

std::optional<QPoint> PaneInspector::pixelUnder(int pane, QPoint panePixel) const {
    const YolDisplayEx* p = m_panes[pane];
    if (!p->rect().contains(panePixel))
        return std::nullopt;
    const Drawn& d = m_drawn[pane];
    return pagePixelAt(panePixel, d.zoom, d.origin, p->shownImage().size());
}

void PaneInspector::painting(int pane) {
    // A zoom command moves the view without drawing; each pane takes the view up as it draws, as
    // it does the zoom.
    YolDisplayEx* p = m_panes[pane];
    m_view.applyTo(p);
    m_drawn[pane] = {p->Zoom(), p->ViewOrigin()};
    if (pane != m_hovered)
        return;
    // A new frame under a resting pointer: the readout shown changes with the pixels it names, in
    // the same paint, so that no look finds the one ahead of the other.
    if (QToolTip::isVisible()) {
        showReadout();
        return;
    }
    // None is shown: it appears once the drawing is done.
    if (!m_readoutQueued) {
        m_readoutQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_readoutQueued = false;
                showReadout();
            },
            Qt::QueuedConnection);
    }
}

void PaneInspector::hover(int pane, QPointF at, QPoint global) {
    m_hovered = pane;
    m_hoverPixel = pixelOf(at);
    m_hoverGlobal = global;
    showReadout();
}

void PaneInspector::showReadout() {
    if (m_hovered < 0)
        return;
    const std::optional<QPoint> pixel = pixelUnder(m_hovered, m_hoverPixel);
    // On X the pane hears that the pointer left for an open menu only once it moves onto the
    // menu; until then a new frame would raise the readout over the menu's items.
    if (!pixel || QApplication::activePopupWidget()) {
        QToolTip::hideText();
        return;
    }
    YolDisplayEx* pane = m_panes[m_hovered];
    const int value = readoutValue(pane->shownImage(), *pixel);
    QToolTip::showText(m_hoverGlobal, readoutText(m_hovered + 1, *pixel, value), pane, {},
                       ReadoutShownMs);
}

void PaneInspector::press(int pane, QPointF at) {
    const Drawn& d = m_drawn[pane];
    m_pressed = pane;
    m_pressAt = at;
    m_grabbed = pagePointAt(at, d.zoom, d.origin);
    m_dragging = false;
}

void PaneInspector::move(QPointF at) {
    // Until the pointer leaves the click's reach, the press may still become a click.
    if (!m_dragging && isClick(m_pressAt, at))
        return;
    m_dragging = true;
    m_view.placeUnder(m_grabbed, at);
}

void PaneInspector::release(QPointF at) {
    const int pane = m_pressed;
    m_pressed = -1;
    if (pane < 0 || m_dragging || !isClick(m_pressAt, at) || !m_controls.aScope->isChecked())
        return;
    if (const std::optional<QPoint> pixel = pixelUnder(pane, pixelOf(m_pressAt)))
        m_view.setAScopeRow(pixel->y());
}

void PaneInspector::wheel(int pane, const QWheelEvent& event) {
    m_wheelAngle += event.angleDelta().y();
    const int steps = m_wheelAngle / WheelStep;
    m_wheelAngle -= steps * WheelStep;
    QAbstractButton* command = steps > 0 ? m_controls.zoomIn : m_controls.zoomOut;
    const QPointF at = event.position();
    const Drawn& d = m_drawn[pane];
    const QPointF kept = pagePointAt(at, d.zoom, d.origin);
    bool zoomed = false;
    // The button's own command, with its steps and enabling: a disabled button ends the turn.
    for (int i = 0; i < std::abs(steps) && command->isEnabled(); ++i) {
        command->click();
        zoomed = true;
    }
    if (!zoomed)
        return;
    m_view.placeUnder(kept, at);
    m_view.repaint();
}

}  // namespace yol
