#pragma once
// The local ANSI interpreter: turns what is sent to the caller into the local
// screen's contents, so that the local screen shows what the caller sees.
// Understands the cursor, erase and colour sequences of ANSI-BBS terminals
// and ANSI music (ESC [ M ... Ctrl-N), which is parsed and never shown.
#include <string>
#include <string_view>

#include "door/runtime/ansi_music.h"
#include "platform/text_screen.h"

class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(platform::TextScreen& screen) : screen_(screen) {}
  void Put(char c);
  // Escape-sequence state and music defaults back to the start.
  void Reset();
  // The tones of the tunes met so far that were not yet taken (for sounding).
  std::vector<Tone> TakeTones();

 private:
  void Execute();
  void ExecuteColour(const std::vector<int>& params);

  platform::TextScreen& screen_;
  bool inside_ = false;
  bool escJustSeen_ = false;
  std::string collected_;
  int savedColumn_ = 1, savedRow_ = 1;  // window-relative
  int colourIndex_ = 7;
  bool bold_ = false, blink_ = false;
  AnsiMusic music_;
  std::vector<Tone> tones_;
};

// A text through the interpreter of the local console's screen.
void LocalPutText(std::string_view text);
// Escape state and music defaults of that interpreter back to the start.
void ResetLocalInterpreter();
