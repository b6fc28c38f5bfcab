#pragma once
// What the door sent the caller, as a byte stream: for notices that stand on
// the screen only for the pause, which the tests set to 0.
#include <string>

#include "harness/pty_program.h"

namespace door_e2e {

// Bytes received so far: a mark to search from.
inline std::size_t StreamMark(harness::PtyProgram& door) { return door.CallerScreen().Received().size(); }

// The text of the stream from `from`: colour sequences dropped, a cursor
// placement read as a blank, runs of blanks made one.
inline std::string PlainText(const std::string& stream, std::size_t from) {
  std::string out;
  auto blank = [&] {
    if (!out.empty() && out.back() != ' ') out += ' ';
  };
  for (std::size_t i = from; i < stream.size(); ++i) {
    if (stream[i] == '\x1b' && i + 1 < stream.size() && stream[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < stream.size() && !(stream[end] >= '@' && stream[end] <= '~')) ++end;
      if (end < stream.size() && (stream[end] == 'H' || stream[end] == 'f')) blank();
      i = end;
    } else if (stream[i] == ' ') {
      blank();
    } else {
      out += stream[i];
    }
  }
  return out;
}

// `text` (CP437, blanks as one) was sent after `from`.
inline bool SentSince(harness::PtyProgram& door, std::size_t from, const std::string& text) {
  return door.WaitUntil(
      [&] { return PlainText(door.CallerScreen().Received(), from).find(text) != std::string::npos; },
      "\"" + text + "\" sent");
}

}  // namespace door_e2e
