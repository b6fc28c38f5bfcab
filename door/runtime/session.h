#pragma once
// The door session: start-up from the BBS's DORINFO drop file, the caller's
// line, the once-a-second session check and the orderly ends of a session.
#include <string>

// Must run once before any other door I/O.  Reads DORINFO<node>.DEF from
// `dropFileDirectory` (used as a prefix as given: it ends in "/"), opens the
// line, starts the session clock and installs the library's exit procedure.
// Ends the program when the drop file is missing or the line cannot be opened.
// The node switches come from the command line (common/command_line.h):
// -N<digit> selects the node, -1 always reads DORINFO1.DEF, -P<path> is kept.
void InitLinkhaven(const std::string& dropFileDirectory);

// The heartbeat: at most once a second (always when forced) it ends the
// session when the time limit is reached or the carrier is lost, and redraws
// the status bar.  Does nothing while gSession.checksSuspended is set, except
// that a terminating signal (SIGHUP, SIGTERM) always ends the session.
void CheckSession(bool force = false);

// No line: COM0 in the drop file.
bool IsLocalMode();
// Drops the caller: DTR lowered for 400 ms between two 400 ms pauses.
void HangUp();
