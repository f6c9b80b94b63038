// The waits of the window's thread; see WindowWaits.h.
#include "WindowWaits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <optional>

namespace yol {
namespace {

class QtWindowSystem final : public WindowSystem {
public:
    void answer() override {
        // The toolkit's own holding of input would hold a close request as well: the waits hold
        // the input themselves.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    }
};

}  // namespace

WindowSystem& qtWindowSystem() {
    static QtWindowSystem windowSystem;
    return windowSystem;
}

WindowWaits::WindowWaits(Clock& clock, BusyCursor& cursor, WindowSystem& windowSystem)
    : m_clock(clock), m_cursor(cursor), m_windowSystem(windowSystem) {}

bool WindowWaits::answer() {
    // What the window system sent is answered once, not again from inside its own answer.
    if (!m_answering && !m_abandoned) {
        m_answering = true;
        m_answeredMs = m_clock.nowMs();
        m_input.hold();
        m_windowSystem.answer();
        m_input.stop();
        m_answering = false;
    }
    return !m_abandoned;
}

void WindowWaits::sleepUntilMs(double deadline) {
    ++m_depth;
    const struct Leave {
        WindowWaits& waits;
        ~Leave() {
            // Once the last wait is over, the input held during it follows from the event loop,
            // unless the window is closing.
            if (--waits.m_depth != 0)
                return;
            if (waits.m_abandoned)
                waits.m_input.drop();
            else
                waits.m_input.release();
        }
    } leave{*this};
    // Polls of a few milliseconds each follow one another: an answer falls due by the time since
    // the last one, not by each wait's length.
    if (m_clock.nowMs() - m_answeredMs >= AnswerEveryMs && !answer())
        return;
    if (m_abandoned)
        return;
    std::optional<BusyScope> busy;
    if (deadline - m_clock.nowMs() > LongWaitMs)
        busy.emplace(m_cursor);
    m_clock.waitUntilMs(deadline, m_answeredMs + AnswerEveryMs, AnswerEveryMs,
                        [this] { return answer(); });
}

namespace {
// The link and the clock it reads, which lives as long as the link does.
struct LinkWithWaits {
    explicit LinkWithWaits(std::shared_ptr<WindowWaits> w) : waits(std::move(w)), link(*waits) {}
    std::shared_ptr<WindowWaits> waits;
    BoardLink link;
};
}  // namespace

std::shared_ptr<BoardLink> makeBoardLink(std::shared_ptr<WindowWaits> waits) {
    auto both = std::make_shared<LinkWithWaits>(std::move(waits));
    return std::shared_ptr<BoardLink>(both, &both->link);
}

}  // namespace yol
