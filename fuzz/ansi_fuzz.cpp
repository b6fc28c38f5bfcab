// What the door sends to the caller, through the local ANSI interpreter
// (cursor, erase, colour and music sequences) onto a text screen, and the
// same bytes as a tune of the music language: the cursor stays on the screen
// and every tone is one the speaker can play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/ansi_music.h"
#include "platform/text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::TextScreen screen;
  if (size > 0 && (data[0] & 1) != 0) screen.SetWindow(1, 1, 80, 23);  // the door's window
  AnsiInterpreter interpreter(screen);
  for (const char c : bytes) {
    interpreter.Put(c);
    if (screen.CursorColumn() < 1 || screen.CursorColumn() > platform::TextScreen::kColumns ||
        screen.CursorRow() < 1 || screen.CursorRow() > platform::TextScreen::kRows)
      std::abort();
  }
  for (const Tone& t : interpreter.TakeTones())
    if (t.hertz < 0 || t.soundMs < 0 || t.silentMs < 0) std::abort();
  AnsiMusic music;
  music.Reset();
  for (const Tone& t : music.Parse(bytes))
    if (t.hertz < 0 || t.soundMs < 0 || t.silentMs < 0) std::abort();
  return 0;
}
