#pragma once
// Code page 437 texts to and from UTF-8, for a Linux terminal or command line.
// The control bytes 0..31 and 127 are shown as the symbols the PC screen draws
// for them (the table of platform/cp437_glyphs.h), so a text shown never
// drives the terminal.
#include <string>
#include <string_view>

// Every byte has a character, so this always succeeds.
std::string Cp437ToUtf8(std::string_view text);
// False when `text` is not valid UTF-8 or holds a character that code page 437
// lacks; `out` then holds the text up to that character.
bool Utf8ToCp437(std::string_view text, std::string& out);
