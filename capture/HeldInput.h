// The user's input that reaches the program while the window's thread answers the window system
// inside a wait: held back from every control, and posted again in its order when the wait is
// over, so that it arrives from the event loop as if the window had been busy (a free-run Stop
// pressed during a capture's wait is not lost).
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace yol {

class HeldInput final : public QObject {
public:
    // The events held: clicks, keys, the wheel, pointer moves, shortcuts, touch and tablets.
    static bool isInput(QEvent::Type type);

    // From hold() until stop(), the application's input is held.
    void hold();
    void stop();
    // Sends what was held to its receivers, oldest first, once the thread next delivers posted
    // events; input for a window that a modal window blocks by then is dropped, as the toolkit
    // drops it.
    void release();
    // Forgets what was held: the window is closing.
    void drop() { m_held.clear(); }
    bool holdsAny() const { return !m_held.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliver();

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
    bool m_holding = false;
    bool m_releasing = false;
};

}  // namespace yol
