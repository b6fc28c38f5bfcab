#include "platform/utf8_output.h"

#include <cstdint>

#include "platform/cp437_glyphs.h"

namespace platform {
namespace {

constexpr char kEsc = 27;
constexpr char kCtrlN = 14;  // the end of a tune

bool ActedOn(char c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == kEsc; }

void Glyph(char c, std::string& out) {
  const auto b = static_cast<std::uint8_t>(c);
  if (b >= 0x20 && b < 0x7F) out += c;
  else AppendUtf8(out, Cp437Glyph(b));
}

}  // namespace

std::string Utf8Output::Translate(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (const char c : cp437) Put(c, out);
  return out;
}

void Utf8Output::Put(char c, std::string& out) {
  const auto b = static_cast<std::uint8_t>(c);
  switch (state_) {
    case State::kEscape:
      if (c == '[') {
        out += c;
        state_ = State::kSequence;
        sequenceEmpty_ = true;
        return;
      }
      break;  // not a sequence: the character is text
    case State::kSequence:
      if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
        out += c;
        sequenceEmpty_ = false;
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {  // the final character
        out += c;
        state_ = c == 'M' && sequenceEmpty_ ? State::kMusic : State::kText;
        return;
      }
      break;  // a broken sequence: what follows is text
    case State::kMusic:
      if (c == kEsc) break;  // a new sequence, as the local screen takes it
      if (b < 0x80) {
        out += c;
        if (c == kCtrlN) state_ = State::kText;
        return;
      }
      Glyph(c, out);
      return;
    case State::kText:
      break;
  }
  state_ = c == kEsc ? State::kEscape : State::kText;
  if (ActedOn(c)) out += c;
  else Glyph(c, out);
}

}  // namespace platform
