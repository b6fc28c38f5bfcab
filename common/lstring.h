#pragma once
// Length-prefixed texts: byte 0 the length, then the characters (code page 437).
// A field LString[N] takes N + 1 bytes.  A length byte larger than N (a damaged
// file) is read as N, so a read never leaves its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// The text in place, valid as long as the field's bytes.
inline std::string_view LStringView(std::span<const std::uint8_t> field) {
  if (field.empty()) return {};
  const std::size_t capacity = field.size() - 1;
  std::size_t length = field[0];
  if (length > capacity) length = capacity;
  return std::string_view(reinterpret_cast<const char*>(field.data() + 1), length);
}

inline std::string DecodeLString(std::span<const std::uint8_t> field) { return std::string(LStringView(field)); }

// Writes the text cut to the field's capacity; the bytes after it become 0.
inline void EncodeLString(std::span<std::uint8_t> field, std::string_view text) {
  if (field.empty()) return;
  const std::size_t capacity = field.size() - 1;
  const std::size_t length = text.size() < capacity ? text.size() : capacity;
  field[0] = static_cast<std::uint8_t>(length);
  if (length > 0) std::memcpy(field.data() + 1, text.data(), length);
  if (capacity > length) std::memset(field.data() + 1 + length, 0, capacity - length);
}
