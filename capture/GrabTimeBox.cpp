// The capture-time box; see GrabTimeBox.h.
#include "GrabTimeBox.h"

#include <QEvent>
#include <QPainter>

namespace {
// Free-run at a camera's rate shows the few texts of a narrow spread of times over and over; a
// wider spread only makes the oldest looks give way. Each look is the box's size in pixels.
constexpr int LooksKept = 32;

bool changesLook(QEvent::Type type) {
    switch (type) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::ActivationChange:
        case QEvent::ReadOnlyChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::ParentChange:
            return true;
        default:
            return false;
    }
}
}  // namespace

GrabTimeBox::GrabTimeBox(QWidget* parent) : QLineEdit(parent), m_looks(LooksKept) {
    // Painted ahead, when the text changes: a widget cannot be drawn into a copy while it paints.
    connect(this, &QLineEdit::textChanged, this, [this] { keepLook(); });
}

bool GrabTimeBox::showsCopies() const {
    // With the focus the box shows a blinking cursor and perhaps a selection: it paints itself.
    return parentWidget() && !hasFocus() && !hasSelectedText() && !m_paintingLook;
}

void GrabTimeBox::keepLook() {
    if (showsCopies() && isVisible() && !m_looks.contains(text())) {
        // Drawn by the text box itself over what its parent paints beneath it, as on the screen.
        m_paintingLook = true;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_looks.insert(text(), new QPixmap(parentWidget()->grab(geometry())));
        m_paintingLook = false;
    }
    followLook();
}

void GrabTimeBox::followLook() {
    // Opaque while a copy covers it; otherwise the corners of its frame show what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, showsCopies() && m_looks.contains(text()));
}

void GrabTimeBox::paintEvent(QPaintEvent* event) {
    if (showsCopies())
        if (const QPixmap* look = m_looks.object(text())) {
            QPainter(this).drawPixmap(0, 0, *look);
            return;
        }
    QLineEdit::paintEvent(event);
}

bool GrabTimeBox::event(QEvent* event) {
    const bool changes = changesLook(event->type());
    if (changes)
        m_looks.clear();
    const bool result = QLineEdit::event(event);
    if (changes)
        followLook();
    return result;
}
