// The sign that the program is busy and cannot answer: the wait cursor over all its windows.
// Behind an interface, so that tests can see when it shows.
#pragma once

class BusyCursor {
public:
    virtual ~BusyCursor() = default;
    // Shows the wait cursor until the matching restore(); calls nest.
    virtual void show() = 0;
    virtual void restore() = 0;
};

class QtBusyCursor final : public BusyCursor {
public:
    void show() override;
    void restore() override;
};

// The program's one real busy cursor.
BusyCursor& qtBusyCursor();

// Shows the busy cursor from its making until end() or its end, whichever comes first; end() goes
// before a message box, which must not show the wait cursor.
class BusyScope {
public:
    explicit BusyScope(BusyCursor& cursor) : m_cursor(cursor) { m_cursor.show(); }
    ~BusyScope() { end(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void end() {
        if (m_shown) {
            m_shown = false;
            m_cursor.restore();
        }
    }

private:
    BusyCursor& m_cursor;
    bool m_shown = true;
};
