#pragma once
// Byte fixtures for file-format tests: values placed and read at literal
// offsets, independent of the record codecs under test.  Every access is
// checked, so that a file shorter than expected fails the test (with an
// exception) instead of reading past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// n bytes of a pattern that makes any moved or overwritten byte visible.
inline Bytes Patterned(std::size_t n, std::uint8_t seed = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0xFF);
  return b;
}

inline void PutText(Bytes& b, std::size_t at, const std::string& text) {
  b.at(at) = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) b.at(at + 1 + i) = static_cast<std::uint8_t>(text[i]);
}
inline std::string TextAt(const Bytes& b, std::size_t at) {
  const std::size_t length = b.at(at);
  if (length > 0) (void)b.at(at + length);
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
}

inline void Put16(Bytes& b, std::size_t at, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  b.at(at) = static_cast<std::uint8_t>(u & 0xFF);
  b.at(at + 1) = static_cast<std::uint8_t>((u >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::size_t at, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}
inline std::uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline std::int16_t I16At(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(U16At(b, at)); }
inline std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at)) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8) |
         (static_cast<std::uint32_t>(b.at(at + 2)) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
inline std::int32_t I32At(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32At(b, at)); }
inline void Put64(Bytes& b, std::size_t at, std::uint64_t v) {
  for (std::size_t i = 0; i < 8; ++i) b.at(at + i) = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}
inline std::uint64_t U64At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint64_t>(U32At(b, at)) | (static_cast<std::uint64_t>(U32At(b, at + 4)) << 32);
}

// The offsets at which two equally long byte strings differ.
inline std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

}  // namespace testsupport
