#pragma once
// What the door sends, in code page 437, as a UTF-8 terminal needs it: every
// character becomes the glyph the local screen draws for it (the table of
// platform/cp437_glyphs.h, control-range symbols included), while the bytes a
// terminal acts on pass unchanged: ESC and the ANSI sequences it starts (ANSI
// music up to its Ctrl-N as well), and the bell, BS, tab, LF, form feed and CR,
// which the local screen acts on too.  A sequence may be cut between two texts.
#include <string>
#include <string_view>

namespace platform {

class Utf8Output {
 public:
  std::string Translate(std::string_view cp437);

 private:
  void Put(char c, std::string& out);
  enum class State { kText, kEscape, kSequence, kMusic };
  State state_ = State::kText;
  bool sequenceEmpty_ = true;  // nothing yet after ESC [
};

}  // namespace platform
