#pragma once
// Colour codes in the bank's texts: a backtick followed by B, N, P or H (the
// four configured colours, any letter case) or by "|" (next row of the work
// area).  Texts are CP437 bytes.
#include <string>
#include <string_view>

// The ANSI sequence of colour-table entry 0..47: 0 reset, 1..15 the
// foregrounds, 40..47 the backgrounds; other entries are empty.
std::string_view ColourSequence(int entry);
// Foreground colour c uses entry c (0 is a full reset), background c entry 40 + c.
std::string_view ForegroundSequence(int colour);
std::string_view BackgroundSequence(int colour);

// Replaces the codes by the colour sequences of gSession.colourB/N/P/H; "`|"
// is removed and counts a row in the work-area line counter; any other
// backtick pair is removed.  At most 255 characters.
std::string ExpandColourCodes(std::string_view text);
// Every backtick removed together with the character after it (printed width).
std::string StripColourCodes(std::string_view text);
// A configured colour as a usable background: n - 7 while n > 7.
int ColourCycle(int colour);
// colourB "[" colourN text colourB "]".
std::string BracketText(std::string_view text);
// text + a cursor-forward over the rest of `width`.
std::string PadWithCursorRight(std::string_view text, int width);

// The work-area line counter used by ExpandColourCodes and ShowWorkText.
int WorkAreaLineCounter();
void SetWorkAreaLineCounter(int value);
