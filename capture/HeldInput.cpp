// The input held during a wait; see HeldInput.h.
#include "HeldInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace yol {

bool HeldInput::isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

void HeldInput::hold() {
    if (m_holding || !QCoreApplication::instance())
        return;
    m_holding = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void HeldInput::stop() {
    if (!m_holding)
        return;
    m_holding = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

namespace {
// True when a modal window other than the receiver's own takes the input now.
bool blockedByModal(QObject* receiver) {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal)
        return false;
    // A shortcut or an action belongs to the widget it is made for.
    while (receiver && !receiver->isWidgetType() && !receiver->isWindowType())
        receiver = receiver->parent();
    if (!receiver)
        return false;
    const QWindow* window = qobject_cast<QWindow*>(receiver);
    if (const QWidget* widget = qobject_cast<QWidget*>(receiver))
        window = widget->window()->windowHandle();
    // As for the toolkit, popups and tool tips are never blocked; a completer's popup has no
    // transient parent to find the modal window by.
    if (window && (window->type() == Qt::Popup || window->type() == Qt::ToolTip))
        return false;
    while (window && window->transientParent() && window != modal)
        window = window->transientParent();
    return window != modal;
}
}  // namespace

void HeldInput::release() {
    if (m_held.empty() || m_releasing)
        return;
    m_releasing = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void HeldInput::deliver() {
    m_releasing = false;
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (Held& h : held)
        if (h.receiver && !blockedByModal(h.receiver))
            QCoreApplication::sendEvent(h.receiver, h.event.get());
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (!m_holding || !isInput(event->type()))
        return false;
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

}  // namespace yol
