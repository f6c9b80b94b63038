// The error code a component call fails with, or 0 when it succeeds.
#pragma once

#include <cstdint>

#include "YolError.h"

template <typename F>
int32_t codeOf(F&& call) {
    try {
        call();
    } catch (const YolError& e) {
        return e.code();
    }
    return 0;
}
