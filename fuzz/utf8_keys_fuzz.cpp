// The UTF-8 key decoder on arbitrary bytes: at most one key per byte, ASCII
// always a key of its own, a multi-byte character never a key below 128, and
// the door's output translated for a UTF-8 terminal and typed back gives the
// same code page 437 text as long as it holds no control bytes.  The keys then
// go through the terminal-key decoder as the key reader takes them: every
// letter of the code page's upper half comes out of it, in order (none is
// ever part of an escape sequence).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/runtime/terminal_keys.h"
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

std::string UpperHalf(std::string_view keys) {
  std::string letters;
  for (const char c : keys)
    if (static_cast<std::uint8_t>(c) >= 0x80) letters += c;
  return letters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string keys = Keys(bytes);
  if (keys.size() > size) std::abort();
  TerminalKeyDecoder terminal;
  std::string taken;
  for (const char k : keys) terminal.Feed(k, taken);
  terminal.Expire(taken);
  if (UpperHalf(taken) != UpperHalf(keys)) std::abort();
  std::string text;
  for (const char c : bytes)
    if (static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F) text += c;
  platform::Utf8Output output;
  const std::string sent = output.Translate(text);
  if (Keys(sent) != text) std::abort();
  return 0;
}
