// The command line's stop signals; see StopSignals.h.
#include "StopSignals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace yol {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void noteStop(int signal) {
    g_stopSignal = signal;
}

}  // namespace

void catchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // Once only: the default comes back for a second signal. Interrupted waits go on waiting,
    // each within its own time-out.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // What the caller ignores stays ignored: nohup's SIGHUP, a background job's SIGINT.
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

int stopSignal() {
    return g_stopSignal;
}

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace yol
