// The decoder of a caller's terminal keys (escape sequences, lone ESC) on
// arbitrary bytes, with the wait running out after the bytes the first byte
// marks: never more keys than bytes, nothing pending after the wait ran out,
// a stream without ESC comes through unchanged, and a whole cursor or
// function key between two such streams leaves exactly their keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/runtime/terminal_keys.h"

namespace {

std::string Keys(std::string_view bytes, std::uint8_t expiries) {
  TerminalKeyDecoder decoder;
  std::string keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Feed(bytes[i], keys);
    if ((expiries >> (i % 8)) & 1) decoder.Expire(keys);
  }
  decoder.Expire(keys);
  if (decoder.Pending()) std::abort();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t expiries = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (Keys(bytes, expiries).size() > bytes.size()) std::abort();

  // Without ESC every byte is a key of its own.
  std::string plain;
  for (const char c : bytes)
    if (c != 0x1B) plain += c;
  if (Keys(plain, expiries) != plain) std::abort();

  // A sequence made of the input's bytes: ESC [ or ESC O, parameters, a final.
  std::string sequence = (bytes.size() % 2 == 0) ? "\x1b[" : "\x1bO";
  for (std::size_t i = 0; i + 1 < bytes.size() && i < 8; ++i)
    sequence += static_cast<char>(0x30 + static_cast<std::uint8_t>(bytes[i]) % 0x10);
  sequence += static_cast<char>(0x40 + (bytes.empty() ? 1 : static_cast<std::uint8_t>(bytes.back()) % 0x3F));
  const std::size_t half = plain.size() / 2;
  const std::string around = plain.substr(0, half) + sequence + plain.substr(half);
  if (Keys(around, 0) != plain) std::abort();
  return 0;
}
