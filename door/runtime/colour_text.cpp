/*
 * Supplies the ANSI colour sequences and expands the backtick codes in the bank's texts. The
 * sequences come from two fixed tables, and the letters B, N, P and H pick their entry through the
 * session's configured colours. Expanding a text also advances a row counter shared by the whole
 * program.
 */
#include "door/runtime/colour_text.h"

#include <cctype>

#include "common/text.h"
#include "door/runtime/door_session.h"

namespace {

// Each entry begins with a reset, which also clears the background; a background must therefore be
// sent after the foreground.
constexpr std::string_view kForegrounds[16] = {
    "\x1b[0m",   "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
    "\x1b[0;33m", "\x1b[0;37m", "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
    "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m"};
constexpr std::string_view kBackgrounds[8] = {"\x1b[40m", "\x1b[44m", "\x1b[42m", "\x1b[46m",
                                              "\x1b[41m", "\x1b[45m", "\x1b[43m", "\x1b[47m"};

int lineCounter = 0;

}  // namespace

std::string_view ColourSequence(int entry) {
  if (entry >= 0 && entry < 16) return kForegrounds[entry];
  // Backgrounds exist for 0..7 only: background 8 asks for entry 48 and gets an empty text.
  if (entry >= 40 && entry < 48) return kBackgrounds[entry - 40];
  return {};
}

std::string_view ForegroundSequence(int colour) { return ColourSequence(colour); }
std::string_view BackgroundSequence(int colour) { return ColourSequence(40 + colour); }

std::string ExpandColourCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '`') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone backtick at the end vanishes
    // The character after a backtick is consumed whatever it is, so a doubled backtick yields
    // nothing.
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(text[++i])));
    switch (code) {
      case 'B': out += ForegroundSequence(gSession.colourB); break;
      case 'N': out += ForegroundSequence(gSession.colourN); break;
      case 'P': out += ForegroundSequence(gSession.colourP); break;
      case 'H': out += ForegroundSequence(gSession.colourH); break;
      case '|': ++lineCounter; break;
      default: break;
    }
  }
  // The limit applies after expansion, so the bytes of the colour sequences count towards it.
  return CutText(out, kMaxText);
}

std::string StripColourCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') ++i;
    else out += text[i];
  }
  return out;
}

int ColourCycle(int colour) {
  while (colour > 7) colour -= 7;
  // 8 and 15 both become 1, 14 becomes 7, and 0 stays 0.
  return colour;
}

std::string BracketText(std::string_view text) {
  std::string out(ForegroundSequence(gSession.colourB));
  out += '[';
  out += ForegroundSequence(gSession.colourN);
  out += text;
  out += ForegroundSequence(gSession.colourB);
  out += ']';
  return CutText(out, kMaxText);
}

std::string PadWithCursorRight(std::string_view text, int width) {
  // "abc" in width 10 is followed by ESC[7C. The length is counted in bytes, so the text must hold
  // no colour sequences and be shorter than the width. The cells passed over keep their contents.
  return std::string(text) + "\x1b[" + std::to_string(width - static_cast<int>(text.size())) + "C";
}

int WorkAreaLineCounter() { return lineCounter; }
void SetWorkAreaLineCounter(int value) { lineCounter = value; }
