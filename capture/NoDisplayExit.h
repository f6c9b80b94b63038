// Where no display can be had (a shell without one, a display that is gone), the toolkit ends the
// program with an abort: a core dump, and advice to reinstall. While the window's application
// starts, that end is one line on stderr and the status 1 instead.
#pragma once

namespace yol {

class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit() { end(); }
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

    // The application has its display: later fatal messages end the program as the toolkit ends it.
    void end();

private:
    bool m_active = true;
};

}  // namespace yol
