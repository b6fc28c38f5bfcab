#pragma once
// Texts are std::string holding code page 437 bytes.  Routines that build a
// text cut it at 255 characters, the longest text the formats carry.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxText = 255;

std::string LongToStr(std::int32_t value);
// Leading blanks and one sign are accepted; "$" reads hexadecimal.  -1 for an
// empty text, anything else in or after the digits, or a value out of range.
std::int16_t StrToInt(std::string_view text);
std::int32_t StrToLong(std::string_view text);
std::string TwoDigits(std::uint16_t value);
// Digits with "," between the groups of three from the right ("1234567" -> "1,234,567").
std::string GroupThousands(std::string_view digits);
// The number the text starts with ("38400", "2400 BAUD,N,8,1"), 0 when it
// starts with no digit; the digits stop counting past 99,999,999.
std::uint32_t LeadingDigits(std::string_view text);
std::string FormatThousands(std::int32_t value);
std::string FormatThousands2(std::int32_t value);
std::string UpperCase(std::string_view text);  // a..z only
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }  // a..z only
// UpperCase(a) == UpperCase(b), compared in place without a copy of either.
bool SameUpperCased(std::string_view a, std::string_view b);
// UpperCase(text) holds `upperNeedle` (already upper-cased), in place.
bool ContainsUpperCased(std::string_view text, std::string_view upperNeedle);
std::string PadRight(std::string_view text, std::size_t width);
std::string PadLeft(std::string_view text, std::size_t width);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);  // both ends
// Trim without a new string, for a text already no longer than kMaxText.
void TrimInPlace(std::string& text);
// The same without a copy (and without the cut to kMaxText), valid as long as `text`.
std::string_view TrimView(std::string_view text);
std::string RepeatChar(std::size_t count, char c);
std::string ProperCase(std::string_view text);
// The first `length` characters (all of a shorter text).
std::string CutText(std::string_view text, std::size_t length);
// A text from a file as a message may quote it: control characters (0..31,
// 127) as \xNN, so that a damaged value never drives the terminal.
std::string VisibleText(std::string_view text);
