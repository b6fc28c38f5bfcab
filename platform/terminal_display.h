#pragma once
// The text screen model shown on the SysOp's terminal through ncursesw, and
// the keyboard read there.  CP437 is shown as its Unicode glyphs, the glyphs
// of the control range included; function keys, arrows, Home, End, PgUp, PgDn,
// Ins and Del become the PC's extended keys.
#include <cstdint>
#include <string>

namespace platform {

// The Unicode character of a CP437 byte as the PC screen shows it (0 is a blank).
char32_t Cp437Glyph(std::uint8_t byte);
// The same encoded as UTF-8.
std::string Cp437ToUtf8(std::uint8_t byte);
// The PC scan code for an ncurses key code; 0 when the key has none.
int ScanCodeForCursesKey(int cursesKey);

}  // namespace platform
