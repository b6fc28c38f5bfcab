#pragma once
// Code page 437 and Unicode: the character the PC screen draws for every byte,
// the control range included (24 to 27 are arrows, 17 a triangle), so that a
// CP437 text shown on a Linux terminal looks as it did and never drives it.
// The one table of the system: the local screen, the headless console, the
// setup tool and the nightly run's plain output all use it.
#include <cstdint>
#include <string>

namespace platform {

// The character of a byte.  The PC screen draws NUL as a blank; here it is
// U+2400 (the NUL symbol), so that every byte has a character of its own and
// a text goes to Unicode and back unchanged.
char32_t Cp437Char(std::uint8_t byte);
// What a screen cell holding the byte shows: Cp437Char, with NUL a blank.
char32_t Cp437Glyph(std::uint8_t byte);
// The byte whose character is `c`; -1 when code page 437 has none.
int Cp437ByteOf(char32_t c);
// The screen glyph of a byte as UTF-8.
std::string Cp437ToUtf8(std::uint8_t byte);
// One Unicode character appended as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
