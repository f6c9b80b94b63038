// Recording writers for tests: one that fails a chosen write as a full disk would, and one that
// waits at a gate before each write, so that a test can let the queue fill.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "WholeFileWriter.h"

// Writes through the real writer until write number `failAt` (from 1), which fails with `reason`
// and writes nothing; every later write fails too.
class FailingPageWriter final : public yol::PageFileWriter {
public:
    FailingPageWriter(int failAt, QString reason) : m_failAt(failAt), m_reason(std::move(reason)) {}
    QString write(const QImage& page, yol::PageFormat format, const QString& folder,
                  const QString& name) override;
    void remove(const QString& folder, const QString& name) override {
        m_real.remove(folder, name);
    }
    // Writes tried so far, failed ones included; read from any thread.
    int writes() const { return m_writes.load(); }

private:
    int m_failAt;
    QString m_reason;
    std::atomic<int> m_writes{0};
    yol::WholeFileWriter m_real;
};

// Shared by a test and the writer it hands over: the writer waits until the gate is open.
class WriterGate {
public:
    void open();
    void waitOpen();
    // Writes that have reached the gate, passed or not.
    int arrived() const { return m_arrived.load(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    std::atomic<int> m_arrived{0};
};

// Past the gate, writes through `behind`, or the real writer when none is given.
class GatedPageWriter final : public yol::PageFileWriter {
public:
    explicit GatedPageWriter(WriterGate& gate, std::unique_ptr<yol::PageFileWriter> behind = {})
        : m_gate(gate),
          m_behind(behind ? std::move(behind) : std::make_unique<yol::WholeFileWriter>()) {}
    QString write(const QImage& page, yol::PageFormat format, const QString& folder,
                  const QString& name) override;
    void remove(const QString& folder, const QString& name) override {
        m_behind->remove(folder, name);
    }

private:
    WriterGate& m_gate;
    std::unique_ptr<yol::PageFileWriter> m_behind;
};
