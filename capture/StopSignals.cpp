// Stop signals; see StopSignals.h.
#include "StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace yol {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
// Where the handler wakes the window's thread, or -1.
volatile std::sig_atomic_t g_wakeFd = -1;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Which of them the handler took over (the others the caller ignores).
volatile std::sig_atomic_t g_caught[std::size(StopSignals)] = {};

extern "C" void noteStop(int signal) {
    // Any second stop signal ends the process by its default, not only the same one again: Ctrl-C
    // and then `kill`, or a SIGTERM and then the terminal closed.
    for (size_t i = 0; i < std::size(StopSignals); ++i)
        if (g_caught[i]) {
            struct sigaction dflt = {};
            dflt.sa_handler = SIG_DFL;
            sigemptyset(&dflt.sa_mask);
            sigaction(StopSignals[i], &dflt, nullptr);
        }
    g_stopSignal = signal;
    if (g_wakeFd >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &byte, 1);
        errno = saved;
    }
}

}  // namespace

void catchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = noteStop;
    // A second one that comes while the handler runs waits for it, and then ends the process.
    sigemptyset(&action.sa_mask);
    for (const int signal : StopSignals)
        sigaddset(&action.sa_mask, signal);
    // Once only: the handler itself gives all three their default back. Interrupted waits go on
    // waiting, each within its own time-out.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(StopSignals); ++i) {
        struct sigaction before = {};
        if (sigaction(StopSignals[i], nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        g_caught[i] = 1;
        sigaction(StopSignals[i], &action, nullptr);
    }
}

int stopSignal() {
    return g_stopSignal;
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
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

StopSignalWatcher::StopSignalWatcher(std::function<void(int)> onStop)
    : m_onStop(std::move(onStop)) {
    // Without a way to wake the window a caught signal would go unanswered: the signals then
    // keep their default, ending the program at once.
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    const auto* notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopSignalWatcher::woken);
    g_wakeFd = m_fds[1];
    catchStopSignals();
}

StopSignalWatcher::~StopSignalWatcher() {
    g_wakeFd = -1;
    for (const int fd : m_fds)
        if (fd >= 0)
            ::close(fd);
}

void StopSignalWatcher::woken() {
    char bytes[16];
    while (::read(m_fds[0], bytes, sizeof bytes) > 0) {
    }
    if (const int signal = stopSignal(); signal != 0)
        m_onStop(signal);
}

}  // namespace yol
