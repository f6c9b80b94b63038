// The pointer over the four panes: the pixel readout, the pan that a drag makes in all four, zoom
// by the wheel, and the A-scope row that a click chooses.
#pragma once

#include <QObject>
#include <QPoint>
#include <array>
#include <optional>

#include "PaneCommands.h"

class QAbstractButton;
class QWheelEvent;

namespace yol {

class SharedView;

class PaneInspector : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QAbstractButton* zoomOut;  // its command runs for a wheel step down
        QAbstractButton* zoomIn;   // and this one for a step up
        QAbstractButton* aScope;   // a click chooses the A-scope row while it is checked
    };

    // Watches the four panes, which it gives mouse tracking.
    PaneInspector(const Panes& panes, SharedView& view, Controls controls,
                  QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The zoom and origin a pane drew with last: what the user sees and points at.
    struct Drawn {
        double zoom = 1.0;
        QPointF origin;
    };

    int indexOf(const QObject* watched) const;
    std::optional<QPoint> pixelUnder(int pane, QPoint panePixel) const;
    void painting(int pane);
    void hover(int pane, QPointF at, QPoint global);
    void showReadout();
    void press(int pane, QPointF at);
    void move(QPointF at);
    void release(QPointF at);
    void wheel(int pane, const QWheelEvent& event);

    Panes m_panes;
    SharedView& m_view;
    Controls m_controls;
    std::array<Drawn, 4> m_drawn;
    int m_hovered = -1;  // the pane under the pointer
    QPoint m_hoverPixel;
    QPoint m_hoverGlobal;
    bool m_readoutQueued = false;
    int m_pressed = -1;  // the pane where the left button went down
    QPointF m_pressAt;
    QPointF m_grabbed;  // the page point the pointer holds during a drag
    bool m_dragging = false;
    int m_wheelAngle = 0;  // what is left of the wheel's turn below a whole step
};

}  // namespace yol
