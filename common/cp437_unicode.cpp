/*
 * Converts texts between code page 437 and UTF-8 one character at a time, with the platform glyph
 * functions doing the mapping. For the way back, NextUtf8 decodes and checks each sequence, and
 * Utf8ToCp437 stops at the first one it cannot convert.
 */
#include "common/cp437_unicode.h"

#include <cstdint>

#include "platform/cp437_glyphs.h"

namespace {

// Decodes one character at text[at]; false for a malformed sequence.
bool NextUtf8(std::string_view text, std::size_t& at, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t extra = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    c = lead & 0x1Fu, extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    c = lead & 0x0Fu, extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    c = lead & 0x07u, extra = 3;
  } else {
    return false;
  }
  // `at` moves only on success, so a failure leaves it on the lead byte.
  if (at + extra >= text.size()) return false;
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if ((b & 0xC0) != 0x80) return false;
    // Each following byte adds six bits: C3 A9 starts with 3 and gives E9.
    c = (c << 6) | (b & 0x3Fu);
  }
  // The smallest value each length may carry, indexed by `extra`; it rejects overlong forms such
  // as C0 80.
  static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kShortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  at += extra + 1;
  return true;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) platform::AppendUtf8(out, platform::Cp437Char(static_cast<std::uint8_t>(ch)));
  return out;
}

bool Utf8ToCp437(std::string_view text, std::string& out) {
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    if (!NextUtf8(text, at, c)) return false;
    if (c < 0x80) {  // plain ASCII, control characters included, stands for itself
      out += static_cast<char>(c);
      continue;
    }
    const int byte = platform::Cp437ByteOf(c);
    if (byte < 0) return false;
    out += static_cast<char>(static_cast<std::uint8_t>(byte));
  }
  return true;
}
