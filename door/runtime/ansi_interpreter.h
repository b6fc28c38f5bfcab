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
  // True when the character was written in the window's last column and
  // wrapped the cursor to the start of the next row while the cursor's place
  // is known (below).  The caller's terminal does not follow such a wrap by
  // itself when it is wider than the screen; one that holds the cursor in the
  // last column follows it only with the next character.
  bool Put(char c);
  // The cursor's place is known from a clear or an absolute move that the
  // screen carried out, until a scroll, a move the screen refused or a
  // change of the cursor behind the interpreter's back: then a terminal
  // may have its cursor elsewhere (a taller one does not scroll with the
  // window, for one).
  void SetPlaceKnown(bool known) { placeKnown_ = known; }
  // Escape-sequence state and music defaults back to the start.
  void Reset();
  // The tones of the tunes met so far that were not yet taken (for sounding).
  std::vector<Tone> TakeTones();

 private:
  void Execute();
  void ExecuteColour(const std::vector<int>& params);
  // A printable character at the cursor; true when it wrapped in a known place.
  bool WriteShown(char c);

  platform::TextScreen& screen_;
  bool inside_ = false;
  bool escJustSeen_ = false;
  std::string collected_;
  int savedColumn_ = 1, savedRow_ = 1;  // window-relative
  bool placeKnown_ = false;
  bool savedPlaceKnown_ = false;
  int colourIndex_ = 7;
  bool bold_ = false, blink_ = false;
  AnsiMusic music_;
  std::vector<Tone> tones_;
};

// A text through the interpreter of the local console's screen.
void LocalPutText(std::string_view text);
// The same, and the text for the caller: with the cursor placed at the start
// of the next row ("ESC[row;1H") after each character that wrapped in a known
// place, so that every terminal, however wide, draws the row the way the
// local screen does.
std::string LocalPutTextPlacingWraps(std::string_view text);
// Whether the local cursor's place is known, for a move done on the screen
// directly (true when it went where it was sent) or a local-only text.
void SetLocalPlaceKnown(bool known);
// Escape state and music defaults of that interpreter back to the start.
void ResetLocalInterpreter();
