// The free-run timer; see TickTimer.h.
#include "TickTimer.h"

#include <algorithm>

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickTimer::fire);
    m_clock.start();
}

void TickTimer::start() {
    m_enabled = true;
    m_due = m_clock.elapsed() + m_interval;
    m_timer.start(m_interval);
}

void TickTimer::stop() {
    m_enabled = false;
    m_timer.stop();
}

void TickTimer::fire() {
    if (!m_enabled)
        return;
    m_due += m_interval;
    emit timeout();
    if (!m_enabled)
        return;
    // Due times that passed while the tick ran collapse into one pending tick.
    const qint64 now = m_clock.elapsed();
    if (m_due < now)
        m_due = now;
    m_timer.start(int(std::max<qint64>(0, m_due - now)));
}
