#pragma once
// The local screen of the door: the 80 x 25 cell model, shown on the SysOp's
// terminal when there is one.  On a headless console the text written here
// (escape sequences left out) goes to standard error as plain lines, so that
// the SysOp, the BBS's log or a test sees why the door ended.
#include <string_view>

// Every character through the local ANSI interpreter; local screen only.
void LocalWrite(std::string_view text);
void LocalWriteLn(std::string_view text = {});
// The console's text colour for what follows (PC colours 0..15, background 0..7).
void LocalTextColour(int foreground, int background = 0);
void LocalClearScreen();
