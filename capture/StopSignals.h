// The command line's stop by SIGINT (Ctrl-C), SIGTERM or SIGHUP (its terminal gone). The first
// asks the recording to end after the set being captured, with what is queued written whole; a
// second ends the process at once, as it would without this.
#pragma once

namespace yol {

// Installs the handlers for the rest of the process.
void catchStopSignals();
// The signal that asked for the stop since then, or 0.
int stopSignal();
// "SIGINT", "SIGTERM" or "SIGHUP" (else "a signal"), for messages.
const char* stopSignalName(int signal);

}  // namespace yol
