// Stop signals: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal gone). The first one asks the
// program to end with what it records written whole; a second ends the process at once, as it
// would without this. Signals the caller ignores (nohup, a background job's Ctrl-C) stay ignored.
#pragma once

#include <QObject>
#include <functional>

namespace yol {

// Installs the handlers for the rest of the process; the command line asks stopSignal() before
// each set.
void catchStopSignals();
// The signal that asked for the stop since then, or 0.
int stopSignal();
// "SIGINT", "SIGTERM" or "SIGHUP" (else "a signal"), for messages.
const char* stopSignalName(int signal);

// A reader that goes away (of the progress lines, of a timing log on a named pipe) must not end
// the program: the write fails instead, and the writer says so.
void ignoreBrokenPipes();

// For the window: installs the handlers, and runs `onStop` with the signal on this thread from
// whichever event loop runs when one comes, a dialog's or a wait's included. Where no pipe can be
// made to wake this thread, the signals keep their default.
class StopSignalWatcher final : public QObject {
public:
    explicit StopSignalWatcher(std::function<void(int signal)> onStop);
    ~StopSignalWatcher() override;

private:
    void woken();

    std::function<void(int)> m_onStop;
    int m_fds[2] = {-1, -1};
};

}  // namespace yol
