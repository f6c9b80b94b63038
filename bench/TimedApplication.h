// The harness's application: times how long the event loop spends delivering each kind of event,
// so that a free-run period can be split into the tick, the painting and the loop itself.
#pragma once

#include <QApplication>

namespace bench {

struct EventTimes {
    int ticks = 0;  // timer events to QTimer objects: the free-run ticks
    double firstTickStartMs = 0;
    double lastTickStartMs = 0;
    double tickMs = 0;        // inside those, summed
    double paintMs = 0;       // inside update requests: every widget painted, then the flush
    double panePaintMs = 0;   // of which the panes' paint events
    double otherPaintMs = 0;  // and the other widgets' paint events
    double otherMs = 0;       // inside every other event
};

class TimedApplication final : public QApplication {
public:
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;

    static TimedApplication* instance() {
        return static_cast<TimedApplication*>(QCoreApplication::instance());
    }
    EventTimes& times() { return m_times; }
    void resetTimes() { m_times = {}; }

private:
    enum class Kind { Tick, Paint, PanePaint, WidgetPaint, Other, Untimed };
    Kind kindOf(QObject* receiver, QEvent* event) const;
    void account(Kind kind, double startMs, double endMs);

    EventTimes m_times;
    int m_depth = 0;
    Kind m_outer = Kind::Untimed;  // the kind of the outermost event being delivered
};

}  // namespace bench
