#pragma once
// The SysOp's status bar on local rows 24 and 25 (outside the door's window
// of rows 1..23): mode 1 info bar 1, 2 info bar 2, 3 the hot-key help.
#include <string>
#include <string_view>

// Line 1 (row 24) or 2 (row 25), local screen only, in the status colours;
// the door's window is rows 1..23 afterwards, cursor and colour unchanged.
void ShowStatusLine(int line, std::string_view text);
// Both lines for gSession.statusBarMode, or the held message (below).
void ShowStatusBar();
// A message the SysOp must be able to read (the shell's error): both lines,
// shown now and kept by every redraw of the bar for `seconds` or until a
// local key releases it.
void HoldStatusMessage(std::string_view line1, std::string_view line2, double seconds);
void ReleaseStatusMessage();
// Time left as the bar shows it: hh:mm:ss, hours above 12 less 12.
std::string StatusTimeText(double seconds);
