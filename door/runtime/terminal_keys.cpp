#include "door/runtime/terminal_keys.h"

#include "door/runtime/key_input.h"

namespace {

// The byte classes of a control sequence.
bool Parameter(char c) { return c >= 0x30 && c <= 0x3F; }     // digits ; < = > ?
bool Intermediate(char c) { return c >= 0x20 && c <= 0x2F; }  // blank ! " # ... /
bool Final(char c) { return c >= 0x40 && c <= 0x7E; }         // @ A..Z [ \ ] ^ _ ` a..z { | } ~

}  // namespace

bool TerminalKeyDecoder::Feed(char byte, std::string& keys) {
  const State state = state_;
  const bool first = firstOfControl_;
  firstOfControl_ = false;
  switch (state) {
    case State::kData:
      if (byte == key::kEscape) state_ = State::kEscape;
      else keys += byte;
      return false;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControl;
        firstOfControl_ = true;
        return false;
      }
      if (byte == 'O') {
        state_ = State::kSs3;
        return false;
      }
      // The ESC stood alone; the byte is a key of its own (or the next ESC).
      keys += key::kEscape;
      state_ = State::kData;
      return Feed(byte, keys);
    case State::kControl:
      if (first && byte == '[') {
        state_ = State::kConsoleFunction;
        return false;
      }
      if (Parameter(byte)) return false;
      if (Intermediate(byte)) {
        state_ = State::kIntermediate;
        return false;
      }
      break;
    case State::kIntermediate:
      if (Intermediate(byte)) return false;
      break;
    case State::kSs3:
      if (Parameter(byte)) return false;
      break;
    case State::kConsoleFunction:
      break;
  }
  state_ = State::kData;
  if (Final(byte)) return true;
  // Not a byte of a sequence (a control key, DEL, a letter beyond ASCII): the
  // sequence was broken off and the byte is a key again.
  Feed(byte, keys);
  return false;
}

void TerminalKeyDecoder::Expire(std::string& keys) {
  if (state_ == State::kEscape) keys += key::kEscape;
  state_ = State::kData;
  firstOfControl_ = false;
}
