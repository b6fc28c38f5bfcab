#pragma once
// Termination signals.  SIGHUP (the caller dropped, the BBS hangs up) and
// SIGTERM are turned into a request that the door answers like a carrier
// loss; SIGPIPE is ignored so that a broken line never kills the program.
// A self-pipe makes a waiting poll() wake at once.

namespace platform {

// Installs the handlers once (later calls do nothing).
void InstallSignalHandlers();
// Readable once a terminating signal has arrived; -1 before installation.
int SignalDescriptor();
// The signal that asked to end the program, 0 when none arrived.
int TerminationSignal();
// For tests: forget a received signal.
void ClearTerminationSignal();

}  // namespace platform
