#pragma once
// The door session: start-up from the BBS's DORINFO drop file, the caller's
// line, the once-a-second session check and the orderly ends of a session.
#include <cstdint>
#include <string>

// What a host that writes no DORINFO drop file hands the door library in its
// own drop file: the library takes these in place of DORINFO<node>.DEF.
struct SessionDropInfo {
  std::string bbsName;
  std::string sysopName;
  bool onLine = false;  // the caller is on the line VLTRN_PORT names; false: a local call
  std::uint32_t baudRate = 0;
  bool ansi = false;
  std::string userName;
  int securityLevel = 0;
  std::int32_t minutesLeft = 0;
  int node = 0;  // 0: the -N switch's
};

// Must run once before any other door I/O.  Reads DORINFO<node>.DEF from
// `dropFileDirectory` (used as a prefix as given: it ends in "/"), opens the
// line, starts the session clock and installs the library's exit procedure.
// Ends the program when the drop file is missing or the line cannot be opened.
// The node switches come from the command line (common/command_line.h):
// -N<digit> selects the node, -1 always reads DORINFO1.DEF, -P<path> is kept.
// With `given`, DORINFO is not read and the session comes from it.
void InitLinkhaven(const std::string& dropFileDirectory, const SessionDropInfo* given = nullptr);

// The heartbeat: at most once a second (always when forced) it ends the
// session when the time limit is reached or the carrier is lost, and redraws
// the status bar.  Does nothing while gSession.checksSuspended is set, except
// that a terminating signal (SIGHUP, SIGTERM) always ends the session.
void CheckSession(bool force = false);

// No line: COM0 in the drop file.
bool IsLocalMode();
// Drops the caller: DTR lowered for 400 ms between two 400 ms pauses.
void HangUp();
