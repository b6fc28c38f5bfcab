#pragma once
// The keys of a caller's terminal as they arrive: a cursor, editing or
// function key comes as an escape sequence (ESC [ parameters final, ESC O
// final, the Linux console's ESC [ [ letter), which is one key, never the
// letters it is made of.  A lone ESC is the Escape key; the reader tells it
// from the start of a sequence by the time until the next byte (Pending()
// says when that decides), the decoder only by the bytes.
#include <string>

class TerminalKeyDecoder {
 public:
  // Takes one received byte and appends the keys it completes to `keys`: none
  // inside a sequence and at its end, else the byte itself, after an ESC that
  // the byte shows to be a lone one.  True when the byte ended a sequence.
  bool Feed(char byte, std::string& keys);
  // No byte came in time: a waiting ESC is the Escape key; a sequence cut
  // short is dropped.
  void Expire(std::string& keys);
  // An ESC or a sequence is open: the next byte, or its absence, decides.
  bool Pending() const { return state_ != State::kData; }

 private:
  enum class State { kData, kEscape, kControl, kIntermediate, kSs3, kConsoleFunction };
  State state_ = State::kData;
  bool firstOfControl_ = false;  // right after ESC [: a second [ is the Linux console's
};
