#include "common/text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives -1 for a character that is no digit in the chosen base.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a number text within [lo, hi]; -1 when the text is no number or
// the value falls outside.
std::int64_t ParseNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before the "$": "-$10" is -16, while "$-10" gives -1.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  // Catches an empty text, blanks alone, and a sign or "$" with nothing behind it.
  if (i == text.size()) return -1;
  const std::int64_t base = hex ? 16 : 10;
  // The negative side reaches one further: for 16 bits "-32768" is accepted and "32768" gives -1.
  const std::int64_t limit = negative ? -lo : hi;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return -1;
    value = value * base + digit;
    if (value > limit) return -1;  // also keeps the sum far from 64-bit overflow
  }
  return negative ? -value : value;
}

// Into a buffer of its own: the night formats two or four of these for each
// of its many lines.
std::string Thousands(std::int32_t value) {
  const bool negative = value < 0;
  const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[16];
  const std::size_t n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  char out[24];
  std::size_t k = 0;
  if (negative) out[k++] = '-';
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out[k++] = ',';
    out[k++] = digits[i];
  }
  return std::string(out, k);
}

}  // namespace

std::string LongToStr(std::int32_t value) { return std::to_string(value); }

// A result of -1 can be the number -1 or a failure; the caller cannot tell them apart.
std::int16_t StrToInt(std::string_view text) {
  return static_cast<std::int16_t>(ParseNumber(text, std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max()));
}

std::int32_t StrToLong(std::string_view text) {
  return static_cast<std::int32_t>(ParseNumber(text, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// Pads but does not cut: 5 gives "05" and 1234 stays "1234".
std::string TwoDigits(std::uint16_t value) {
  std::string s = std::to_string(value);
  return s.size() == 1 ? "0" + s : s;
}

std::uint32_t LeadingDigits(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 99999999) break;
  }
  return value;
}

std::string GroupThousands(std::string_view digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: in "1234567" before index 1 (6 left)
    // and index 4 (3 left). The test i > 0 keeps "123" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatThousands(std::int32_t value) { return Thousands(value); }
std::string FormatThousands2(std::int32_t value) { return Thousands(value); }

std::string UpperCase(std::string_view text) {
  std::string out = CutText(text, kMaxText);
  for (char& c : out) c = UpperChar(c);
  return out;
}

bool SameUpperCased(std::string_view a, std::string_view b) {
  // Both sides are cut as UpperCase would cut them, so texts that differ only after character 255
  // count as the same.
  a = a.substr(0, kMaxText);
  b = b.substr(0, kMaxText);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

bool ContainsUpperCased(std::string_view text, std::string_view upperNeedle) {
  text = text.substr(0, kMaxText);
  if (upperNeedle.empty()) return true;
  if (upperNeedle.size() > text.size()) return false;
  const std::size_t last = text.size() - upperNeedle.size();
  for (std::size_t at = 0; at <= last; ++at) {
    std::size_t i = 0;
    while (i < upperNeedle.size() && UpperChar(text[at + i]) == upperNeedle[i]) ++i;
    if (i == upperNeedle.size()) return true;
  }
  return false;
}

// The width is a minimum: a longer text is not shortened to it.
std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return CutText(out, kMaxText);
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.insert(0, width - out.size(), ' ');
  return CutText(out, kMaxText);
}

std::string TrimLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : CutText(text.substr(first), kMaxText);
}

std::string TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : CutText(text.substr(0, last + 1), kMaxText);
}

// The left side goes first so that leading blanks do not use up the 255 characters of the cut.
std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

void TrimInPlace(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}

std::string_view TrimView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // No check is needed here, since a character other than a blank has already been found.
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string RepeatChar(std::size_t count, char c) { return std::string(count < kMaxText ? count : kMaxText, c); }

std::string ProperCase(std::string_view text) {
  // Only the first "BBS" in capitals is kept: "BBS BBS" becomes "BBS Bbs".
  const std::size_t bbs = text.find("BBS");
  std::string out;
  out.reserve(text.size());
  bool wordStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (bbs != std::string_view::npos && i >= bbs && i < bbs + 3) {
      out += c;  // kept as it is, and the word state with it
    } else if (wordStart) {
      out += UpperChar(c);
      // A word start lasts until a letter comes, so "3rd" becomes "3Rd".
      wordStart = !IsLetter(c);
    } else if (IsLetter(c)) {
      out += Lower(c);
    } else {
      out += c;
      wordStart = true;
    }
  }
  return CutText(out, kMaxText);
}

std::string CutText(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length < text.size() ? length : text.size()));
}

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and pass for control characters
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}
