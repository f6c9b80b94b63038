// The waits of the window's thread; see WindowWaits.h.
#include "WindowWaits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <optional>

#include "OutsideWaits.h"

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

// Once the last wait is over, the input held during it follows from the event loop, unless the
// window is closing.
class WindowWaits::Inside {
public:
    explicit Inside(WindowWaits& waits) : m_waits(waits) { ++m_waits.m_depth; }
    ~Inside() {
        if (--m_waits.m_depth != 0)
            return;
        if (m_waits.m_abandoned)
            m_waits.m_input.drop();
        else
            m_waits.m_input.release();
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    WindowWaits& m_waits;
    WaitScope m_scope;  // work that may open a box waits for the end of the outermost wait
};

void WindowWaits::sleepUntilMs(double deadline) {
    const Inside inside(*this);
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

bool WindowWaits::waitForEvent(double deadline,
                               const std::function<bool(double untilMs)>& arrived) {
    const Inside inside(*this);
    const double start = m_clock.nowMs();
    // The event may come any moment, so the busy cursor waits until the wait has been long.
    std::optional<BusyScope> busy;
    for (bool sliceEnded = false;; sliceEnded = true) {
        // A slice ends an answer's interval later, also by a clock that tests move themselves.
        const double now = m_clock.nowMs();
        if (sliceEnded || now - m_answeredMs >= AnswerEveryMs)
            answer();
        if (m_abandoned)
            return arrived(now);
        if (!busy && now - start > LongWaitMs)
            busy.emplace(m_cursor);
        // Inside the toolkit's own answer no answer can be given: one slice to the deadline.
        const double until =
            m_answering ? deadline : std::min(deadline, m_answeredMs + AnswerEveryMs);
        if (arrived(until))
            return true;
        if (m_clock.nowMs() >= deadline)
            return false;
    }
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
