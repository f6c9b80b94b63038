// Root, whom no file's permissions stop, runs a test's step as nobody: the saved user id keeps
// the way back.
#pragma once

#include <unistd.h>

#include <QtGlobal>

constexpr uid_t Nobody = 65534;

// False where that user does not exist (a user namespace that maps root alone).
inline bool leaveRoot() {
    return ::setresgid(Nobody, Nobody, 0) == 0 && ::setresuid(Nobody, Nobody, 0) == 0;
}

inline void backToRoot() {
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        qFatal("cannot become root again");
}
