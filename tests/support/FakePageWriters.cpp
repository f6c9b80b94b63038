// Recording writers for tests; see FakePageWriters.h.
#include "FakePageWriters.h"

QString FailingPageWriter::write(const QImage& page, yol::PageFormat format, const QString& folder,
                                 const QString& name) {
    // Counting comes before the comparison, so a failAt of 1 fails the very first write.
    if (++m_writes >= m_failAt)
        return QStringLiteral("%1: %2").arg(name, m_reason);
    return m_real.write(page, format, folder, name);
}

void WriterGate::open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_opened.notify_all();
}

void WriterGate::waitOpen() {
    // Counted before waiting, so a test can see that a writer is held here.
    ++m_arrived;
    std::unique_lock lock(m_mutex);
    // The condition lets a writer through at once if the gate was opened earlier.
    m_opened.wait(lock, [&] { return m_open; });
}

QString GatedPageWriter::write(const QImage& page, yol::PageFormat format, const QString& folder,
                               const QString& name) {
    m_gate.waitOpen();
    return m_behind->write(page, format, folder, name);
}
