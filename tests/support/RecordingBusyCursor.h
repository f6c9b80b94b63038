// The busy cursor for tests: counts how often it was shown and whether it shows now.
#pragma once

#include "BusyCursor.h"

class RecordingBusyCursor final : public BusyCursor {
public:
    void show() override {
        ++m_depth;
        ++m_shows;
    }
    void restore() override { --m_depth; }

    bool isShown() const { return m_depth > 0; }
    // Shows not yet restored; 0 when every path out restored it.
    int depth() const { return m_depth; }
    int shows() const { return m_shows; }

private:
    int m_depth = 0;
    int m_shows = 0;
};
