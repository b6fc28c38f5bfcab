#include "door/runtime/local_screen.h"

#include <string>

#include "door/runtime/ansi_interpreter.h"
#include "platform/local_console.h"

namespace {

// What a headless console puts on standard error: the text without escape
// sequences, one line per line end.
struct PlainText {
  // Text waits here until a line feed arrives, so output without a line end is not passed on yet.
  std::string line;
  bool inEscape = false;

  void Put(char c, platform::LocalConsole& console) {
    if (inEscape) {
      // The first letter ends a sequence: of "\x1b[1;31mHi" everything up to the m is dropped and
      // "Hi" remains.
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) inEscape = false;
      return;
    }
    if (c == 27) {
      inEscape = true;
    } else if (c == '\n') {
      console.PlainLine(line);
      line.clear();
    } else if (c != '\r' && c != 12) {
      line += c;
    }
  }
};

// Kept between calls, so that a line or an escape sequence may be spread over several LocalWrite
// calls.
PlainText plain;

}  // namespace

void LocalWrite(std::string_view text) {
  platform::LocalConsole& console = platform::Console();
  LocalPutText(text);
  SetLocalPlaceKnown(false);  // the caller's cursor stayed where it was
  if (console.Headless())
    for (char c : text) plain.Put(c, console);
  console.Refresh();
}

void LocalWriteLn(std::string_view text) {
  LocalWrite(text);
  LocalWrite("\r\n");
}

void LocalTextColour(int foreground, int background) {
  platform::TextScreen& screen = platform::Console().Screen();
  screen.SetForeground(foreground);
  screen.SetBackground(background);
}

void LocalClearScreen() {
  platform::Console().Screen().ClearWindow();
  platform::Console().Refresh();
}
