// The harness's application; see TimedApplication.h.
#include "TimedApplication.h"

#include <QTimer>

#include "BenchSupport.h"
#include "YolDisplayEx.h"

namespace bench {

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    // Told apart before delivery: a receiver may delete itself while it handles the event.
    const Kind kind = kindOf(receiver, event);
    if (kind == Kind::Untimed)
        return QApplication::notify(receiver, event);
    const double start = wallMs();
    const Kind outer = m_outer;
    if (m_depth++ == 0)
        m_outer = kind;
    const bool result = QApplication::notify(receiver, event);
    if (--m_depth == 0)
        m_outer = outer;
    account(kind, start, wallMs());
    return result;
}

TimedApplication::Kind TimedApplication::kindOf(QObject* receiver, QEvent* event) const {
    const QEvent::Type type = event->type();
    // Inside an event, only the paint events of an update request are told apart; the rest
    // (a widget drawn into an image during a tick, say) belongs to the event around them.
    if (m_depth > 0) {
        if (m_depth > 1 || type != QEvent::Paint || m_outer != Kind::Paint)
            return Kind::Untimed;
        return qobject_cast<YolDisplayEx*>(receiver) ? Kind::PanePaint : Kind::WidgetPaint;
    }
    if (type == QEvent::Timer && qobject_cast<QTimer*>(receiver))
        return Kind::Tick;
    return type == QEvent::UpdateRequest ? Kind::Paint : Kind::Other;
}

void TimedApplication::account(Kind kind, double startMs, double endMs) {
    const double ms = endMs - startMs;
    switch (kind) {
        case Kind::Tick:
            if (m_times.ticks++ == 0)
                m_times.firstTickStartMs = startMs;
            m_times.lastTickStartMs = startMs;
            m_times.tickMs += ms;
            break;
        case Kind::Paint:
            m_times.paintMs += ms;
            break;
        case Kind::PanePaint:
            m_times.panePaintMs += ms;
            break;
        case Kind::WidgetPaint:
            m_times.otherPaintMs += ms;
            break;
        default:
            m_times.otherMs += ms;
            break;
    }
}

}  // namespace bench
