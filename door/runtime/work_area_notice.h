#pragma once
// A two-line notice that interrupts whatever the work area shows (the
// inactivity warning, the SysOp's shell): the rows under it are kept, the
// notice is written at rows 6 and 7 from column 40, and Close() repaints the
// rows and puts the cursor and colour back where the caller was typing.
#include <string_view>

#include "door/runtime/typing_place.h"

class WorkAreaNotice {
 public:
  // Keeps the work area's rows and the cursor, then blanks the rows.
  WorkAreaNotice();
  // The two lines, each with its own colour codes (ANSI sequences).
  void Show(std::string_view first, std::string_view second) const;
  void Close() const;

 private:
  TypingPlace typingPlace_;  // kept before the rows are saved and blanked
};
