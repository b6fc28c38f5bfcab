#pragma once
// Output to the caller and the local screen at once.  Text for the caller is
// gathered in the order written and handed to the line in one write when the
// door next waits (for a key, a pause, a sleep, a child program, the end of
// the program), followed by one drain, so it has reached the caller before
// the door waits.  Locally every character passes the ANSI interpreter at
// once; the screen is drawn at most every 20 ms and before every wait.
#include <string_view>

// No session check.
void DoorWrite(std::string_view text);
// CheckSession, the text, then CR LF.
void DoorWriteLn(std::string_view text = {});
// To the caller only (CheckSession first; nothing in local mode): cursor codes
// whose local effect is done directly on the console.
void RemoteWrite(std::string_view text);

// Sends what has been gathered for the caller, waits until it has been
// transmitted and draws the local screen if a change is held back.  The
// runtime's waits run it; so must anything else that waits or hands the
// terminal or the line to another program.
void FlushDoorOutput();
// The local screen has changed: drawn now, or at the next flush when the
// last drawing was less than 20 ms ago.
void RefreshLocalScreen();
