#include "platform/utf8_keys.h"

#include "platform/cp437_glyphs.h"

namespace platform {

bool Utf8KeyDecoder::Feed(std::uint8_t byte, char& key) {
  if (missing_ > 0 && (byte & 0xC0) == 0x80) {
    value_ = (value_ << 6) | (byte & 0x3Fu);
    if (--missing_ > 0) return false;
    if (value_ < smallest_ || value_ > 0x10FFFF || (value_ >= 0xD800 && value_ <= 0xDFFF)) return false;
    const int cp437 = Cp437ByteOf(value_);
    if (cp437 < 0x80) return false;  // not in the code page, or a control-range symbol
    key = static_cast<char>(static_cast<std::uint8_t>(cp437));
    return true;
  }
  // Anything but a continuation ends a character still open: it is dropped.
  missing_ = 0;
  if (byte < 0x80) {
    key = static_cast<char>(byte);
    return true;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    missing_ = 1, value_ = byte & 0x1Fu, smallest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    missing_ = 2, value_ = byte & 0x0Fu, smallest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    missing_ = 3, value_ = byte & 0x07u, smallest_ = 0x10000;
  }
  return false;  // a lead byte waits for the rest; a stray or invalid byte is dropped
}

}  // namespace platform
