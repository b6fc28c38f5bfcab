#include "common/seal.h"

#include <random>

#include "common/crc32.h"

namespace {

std::uint8_t RandomKey() {
  // One generator a thread: the night seals records on several threads at once.
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> key(1, 127);
  return static_cast<std::uint8_t>(key(generator));
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }
char Char(unsigned v) { return static_cast<char>(static_cast<std::uint8_t>(v & 0xFFu)); }

}  // namespace

std::string ScrambleTextWithKey(std::string_view text, std::uint8_t key) {
  std::string c(text);
  // Each character plus its successor as it was, so the order matters.
  for (std::size_t i = 0; i + 1 < c.size(); ++i) c[i] = Char(Byte(c[i]) + Byte(c[i + 1]));
  // The key is added after the sums, so each byte carries it once. "AB" with key 3 becomes 3, 134,
  // 69: 65 + 66 + 3 and 66 + 3.
  for (char& ch : c) ch = Char(Byte(ch) + key);
  return Char(key) + c;
}

std::string ScrambleText(std::string_view text) { return ScrambleTextWithKey(text, RandomKey()); }

std::string DescrambleText(std::string_view text) {
  if (text.empty()) return {};
  const std::uint8_t key = Byte(text[0]);
  std::string c(text.substr(1));
  for (char& ch : c) ch = Char(Byte(ch) + 256u - key);
  // Runs backwards because each byte needs its successor already restored: 131 - 66 gives 65
  // again.
  for (std::size_t i = c.size(); i-- > 1;) c[i - 1] = Char(Byte(c[i - 1]) + 256u - Byte(c[i]));
  return c;
}

std::string SealText(std::span<const std::uint8_t> bytes) { return SealTextOfCrc(Crc32OfBuffer(bytes)); }

std::string SealTextOfCrc(std::uint32_t crc) {
  std::string raw;
  for (int i = 0; i < 4; ++i) raw += Char(crc >> (8 * i));
  return ScrambleText(raw);
}

// Bytes that are missing count as 0, so an empty seal yields 0, which is also a possible CRC.
std::uint32_t SealValue(std::string_view seal) {
  const std::string raw = DescrambleText(seal);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < raw.size(); ++i) value |= static_cast<std::uint32_t>(Byte(raw[i])) << (8 * i);
  return value;
}

bool SealVerifies(std::span<const std::uint8_t> covered, std::string_view seal) {
  return SealMatchesCrc(seal, Crc32OfBuffer(covered));
}

bool SealMatchesCrc(std::string_view seal, std::uint32_t crc) {
  // Only a key and four characters can be a seal; an empty or cut field never verifies.
  return seal.size() == 5 && SealValue(seal) == crc;
}
