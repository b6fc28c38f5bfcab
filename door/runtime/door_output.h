#pragma once
// Output to the caller and the local screen at once.  The characters of one
// call go to the line in one write followed by a drain, so the text has
// reached the caller when the call returns; locally every character passes
// the ANSI interpreter.
#include <string_view>

// No session check.
void DoorWrite(std::string_view text);
// CheckSession, the text, then CR LF.
void DoorWriteLn(std::string_view text = {});
// To the caller only (CheckSession first; nothing in local mode): cursor codes
// whose local effect is done directly on the console.
void RemoteWrite(std::string_view text);
