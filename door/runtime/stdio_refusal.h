#pragma once
// A start refused for a caller on standard input and output (VLTRN_PORT=stdio):
// the BBS shows the door's output to the caller as it is and takes the line
// back the moment the door ends, so the reason goes to the caller as plain
// text with CR LF, in the caller's character set, and stays until a key or a
// few seconds have passed.  Nothing on any other line.
#include <string>
#include <vector>

#include "platform/caller_line.h"

void TellStdioCallerOfRefusal(const std::vector<std::string>& lines);
// The session's line once it is open, its pending output sent (nullptr
// before): set by the session, so that a refusal goes through it.
using SessionLineSource = platform::CallerLine* (*)();
void SetSessionLineSource(SessionLineSource source);
