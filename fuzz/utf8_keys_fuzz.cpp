// The UTF-8 key decoder on arbitrary bytes: at most one key per byte, ASCII
// always a key of its own, a multi-byte character never a key below 128, and
// the door's output translated for a UTF-8 terminal and typed back gives the
// same code page 437 text as long as it holds no control bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/utf8_keys.h"
#include "platform/utf8_output.h"

namespace {

std::string Keys(std::string_view bytes) {
  platform::Utf8KeyDecoder decoder;
  std::string keys;
  for (const char b : bytes) {
    char key = 0;
    const auto byte = static_cast<std::uint8_t>(b);
    const bool got = decoder.Feed(byte, key);
    if (byte < 0x80 && (!got || key != b)) std::abort();
    if (got && byte >= 0x80 && static_cast<std::uint8_t>(key) < 0x80) std::abort();
    if (got) keys += key;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (Keys(bytes).size() > size) std::abort();
  std::string text;
  for (const char c : bytes)
    if (static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F) text += c;
  platform::Utf8Output output;
  const std::string sent = output.Translate(text);
  if (Keys(sent) != text) std::abort();
  return 0;
}
