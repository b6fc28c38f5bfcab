#pragma once
// Keys from a caller's UTF-8 terminal, back in code page 437.  ASCII, the
// control keys included, stands for itself; a character of the code page's
// upper half becomes its byte.  Anything else is dropped: a character the
// code page lacks, a malformed or overlong sequence, a stray byte, and the
// symbols the screen draws for the control range (a typed arrow symbol is
// not Ctrl-Y or ESC).  A character may be cut between two reads.
#include <cstdint>

namespace platform {

class Utf8KeyDecoder {
 public:
  // Takes one received byte; true when it completes a key, then in `key`.
  bool Feed(std::uint8_t byte, char& key);

 private:
  int missing_ = 0;  // continuation bytes still to come
  char32_t value_ = 0;
  char32_t smallest_ = 0;  // below this the sequence was overlong
};

}  // namespace platform
