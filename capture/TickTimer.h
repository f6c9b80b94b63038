// The free-run timer. A plain QTimer waits a whole interval after a tick that overran it; this one
// keeps at most one tick pending and runs it as soon as the running tick ends, so that free-run
// captures back to back as fast as the boards deliver, and ticks every interval otherwise.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class TickTimer : public QObject {
    Q_OBJECT
public:
    explicit TickTimer(QObject* parent = nullptr);

    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    // Enabled from start() until stop(), also while a tick runs.
    bool isActive() const { return m_enabled; }
    void start();
    void stop();

signals:
    void timeout();

private:
    void fire();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_enabled = false;
};
