#pragma once
// Line editors on DoorReadKey.  BS or DEL erases, Ctrl-Y clears, CR ends.
// The text fields take the code page's upper half as well as ASCII.
#include <string>
#include <string_view>

// An input field of maxLen in the input colours (ANSI callers); ends with a line end.
void ReadLine(std::string& text, int maxLen, std::string_view initial = {});
// No field drawn; erasing writes fillChar; no line end.
void ReadLineFill(std::string& text, int maxLen, std::string_view initial, char fillChar);
// Digits only, the value at most the number in maxText (">" fills it in); the
// result stays text, empty when no number was given.  No line end.
void ReadNumberField(std::string& text, std::string_view maxText, std::string_view initial = {});
