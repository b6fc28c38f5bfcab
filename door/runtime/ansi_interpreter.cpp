/*
 * Feeds text a character at a time into the local screen, acting on ANSI escape sequences and
 * collecting the tones of embedded tunes. Put gathers a sequence across calls, Execute carries it
 * out once its final character arrives, and ordinary characters reach the screen through
 * WriteShown. Along the way placeKnown_ tracks whether the cursor's place can be relied on:
 * scrolls and moves the screen ignored clear it, clears and absolute moves can set it. The
 * functions at the end share one interpreter per screen, so a sequence split between two calls
 * still works.
 */
#include "door/runtime/ansi_interpreter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/local_console.h"

namespace {

// Indexed by the last digit of the colour code, giving the screen's colour number: 31 is index 1,
// so 4 here and 12 when bold.
constexpr int kNormalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBrightColour[8] = {8, 12, 10, 14, 9, 13, 11, 15};
constexpr char kCtrlN = 14;
constexpr std::size_t kMaxSequence = 255;

// strchr also finds the string's closing NUL, so without the first test a zero byte would end a
// sequence.
bool IsFinal(char c) { return c == kCtrlN || (c != '\0' && std::strchr("ABCDHJKfkmsu", c) != nullptr); }

// The numbers between the bracket and the final character; an empty field is -1.
std::vector<int> Fields(std::string_view body) {
  std::vector<int> fields;
  int value = -1;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      // The first digit replaces the -1, and the cap keeps a long number from overflowing: "1;;5"
      // gives 1, -1, 5.
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else {
      fields.push_back(value);
      value = -1;
    }
    any = true;
  }
  if (any) fields.push_back(value);
  return fields;
}

int FieldOr(const std::vector<int>& fields, std::size_t i, int fallback) {
  return i < fields.size() && fields[i] >= 0 ? fields[i] : fallback;
}

}  // namespace

// Colours, the saved cursor position and tones not yet taken survive a reset.
void AnsiInterpreter::Reset() {
  placeKnown_ = savedPlaceKnown_ = false;
  inside_ = false;
  escJustSeen_ = false;
  collected_.clear();
  music_.Reset();
}

std::vector<Tone> AnsiInterpreter::TakeTones() {
  std::vector<Tone> t;
  t.swap(tones_);
  return t;
}

bool AnsiInterpreter::WriteShown(char c) {
  const bool lastColumn = screen_.CursorColumn() == screen_.WindowRight();
  const bool bottomRow = screen_.CursorRow() == screen_.WindowBottom();
  switch (c) {
    case 7:
    case 8:
    case 13:
      screen_.Write(c);
      return false;
    case 10:
      if (bottomRow) placeKnown_ = false;  // the window scrolls
      screen_.Write(c);
      return false;
    default:
      screen_.Write(c);
      if (!lastColumn) return false;
      if (bottomRow) {
        placeKnown_ = false;
        return false;
      }
      // The character wrapped without a scroll: true tells the caller that the cursor's new place
      // can be stated.
      return placeKnown_;
  }
}

bool AnsiInterpreter::Put(char c) {
  if (c == 12) {
    screen_.ClearWindow();
    placeKnown_ = true;
    return false;
  }
  if (c == 9) {
    // A terminal's tab stops at its last column instead of wrapping.
    bool wrapped = false;
    // WriteShown stands left of the || so that it runs each time; otherwise the first reported
    // wrap would stop the spaces and the loop would not end. From column 1 this writes seven,
    // ending at column 8.
    do wrapped = WriteShown(' ') || wrapped;
    while (screen_.WhereX() % 8 != 0);
    if (wrapped) placeKnown_ = false;
    return false;
  }
  if (c == 27) {
    inside_ = true;
    escJustSeen_ = true;
    collected_.clear();
    return false;
  }
  if (!inside_) return WriteShown(c);
  if (escJustSeen_ && c != '[') {
    // Not a sequence after all: the ESC shows, this character is dropped.
    inside_ = escJustSeen_ = false;
    collected_.clear();
    return WriteShown('\x1b');
  }
  escJustSeen_ = false;
  // A tune's notes A..G must not end it: only Ctrl-N does.
  const bool tune = collected_.size() >= 2 && collected_[1] == 'M';
  if (tune && collected_.size() >= kMaxSequence && std::isalpha(static_cast<unsigned char>(c))) {
    // A long tune is played in pieces, cut before a command letter.
    auto tones = music_.Parse(std::string_view(collected_).substr(2));
    tones_.insert(tones_.end(), tones.begin(), tones.end());
    // The "[M" stays so that what follows still counts as the tune.
    collected_.resize(2);
  }
  collected_ += c;
  if (tune ? c == kCtrlN : IsFinal(c)) {
    Execute();
    inside_ = false;
    // Given up without showing anything, the carriage return included.
    collected_.clear();
  } else if (!tune && (c == '\r' || collected_.size() >= kMaxSequence)) {
    inside_ = false;
    collected_.clear();
  }
  return false;
}

void AnsiInterpreter::Execute() {
  const char final = collected_.back();
  if (final == kCtrlN) {
    const std::string_view body(collected_);
    // Drops "[M" and the Ctrl-N. For a lone "[" and Ctrl-N the start equals the length, so substr
    // gives an empty piece instead of throwing.
    auto tones = music_.Parse(body.substr(2, body.size() - 3));
    tones_.insert(tones_.end(), tones.begin(), tones.end());
    return;
  }
  const std::vector<int> fields = Fields(std::string_view(collected_).substr(1, collected_.size() - 2));
  const int x = screen_.WhereX(), y = screen_.WhereY();
  switch (final) {
    case 'K':
    case 'k':
      screen_.ClearToEndOfLine();
      break;
    case 's':
      savedColumn_ = x, savedRow_ = y;
      savedPlaceKnown_ = placeKnown_;
      break;
    case 'u':
      screen_.GotoXY(savedColumn_, savedRow_);
      placeKnown_ = savedPlaceKnown_;
      break;
    case 'A':
    case 'B': {
      const int n = FieldOr(fields, 0, 1);
      // The limit is tested on the screen's row but the move uses window coordinates, so the
      // result is read back.
      const int row = screen_.CursorRow() + (final == 'A' ? -n : n);
      if (row >= 1 && row <= platform::TextScreen::kRows) screen_.GotoXY(x, final == 'A' ? y - n : y + n);
      if (screen_.WhereY() != (final == 'A' ? y - n : y + n)) placeKnown_ = false;
      break;
    }
    case 'C':
    case 'D': {
      const int n = FieldOr(fields, 0, 1);
      // At column 3 a move of 10 left is ignored, and 3 differs from 1, so the place is unknown;
      // at column 1 the same move leaves it as known as before.
      const int column = screen_.CursorColumn() + (final == 'C' ? n : -n);
      if (column >= 1 && column <= platform::TextScreen::kColumns)
        screen_.GotoXY(final == 'C' ? x + n : x - n, y);
      // Where the screen ignores the move a terminal does not: it stops a move
      // left at column 1, and a move right goes as far as its width.
      if (screen_.WhereX() != std::max(1, final == 'C' ? x + n : x - n)) placeKnown_ = false;
      break;
    }
    case 'H':
    case 'f': {
      const int column = FieldOr(fields, 1, 1), row = FieldOr(fields, 0, 1);
      screen_.GotoXY(column, row);
      placeKnown_ = screen_.WhereX() == column && screen_.WhereY() == row;
      break;
    }
    case 'm':
    case 'J':
      ExecuteColour(fields);
      break;
    default:
      break;
  }
}

// Foreground, bold and blink are noted in the loop and applied after it, so "1;31" and "31;1" both
// give 12.
void AnsiInterpreter::ExecuteColour(const std::vector<int>& params) {
  bool reset = false, boldGiven = false, blinkGiven = false;
  bool foregroundGiven = false, backgroundGiven = false;
  for (int p : params) {
    if (p == 0) {
      reset = true;
      bold_ = blink_ = false;
    } else if (p == 1) {
      bold_ = boldGiven = true;
    } else if (p == 2) {
      screen_.ClearWindow();
      placeKnown_ = true;
    } else if (p == 5) {
      blink_ = blinkGiven = true;
    } else if (p >= 30 && p <= 37) {
      colourIndex_ = p - 30;
      foregroundGiven = true;
    } else if (p >= 40 && p <= 47) {
      screen_.SetBackground(kNormalColour[p - 40]);
      backgroundGiven = true;
    }
  }
  const auto index = static_cast<std::size_t>(colourIndex_);
  const int blinkBit = blink_ ? 128 : 0;
  if (foregroundGiven) {
    screen_.SetForeground((bold_ ? kBrightColour[index] : kNormalColour[index]) + blinkBit);
    // A foreground without a background turns the background black: 44, then 31 in a later
    // sequence, loses the blue.
    if (!backgroundGiven) screen_.SetBackground(0);
    return;
  }
  // Comes before bold, which the 7 would otherwise overwrite: "0;1" ends at 15.
  if (reset) {
    colourIndex_ = 7;
    if (!backgroundGiven) screen_.SetBackground(0);
    screen_.SetForeground(7);
  }
  // Without a new foreground, bold brightens the last one: 31, then 1 in a later sequence, gives
  // 12. Blink alone sets its bit and keeps the rest of the attribute.
  if (boldGiven) screen_.SetForeground(kBrightColour[static_cast<std::size_t>(colourIndex_)] + blinkBit);
  else if (blinkGiven) screen_.SetAttribute(static_cast<std::uint8_t>(screen_.Attribute() | 0x80));
}

namespace {

// Bound to the screen of the console in use; a new console (a test's) gets a
// fresh interpreter.
AnsiInterpreter& LocalInterpreter() {
  static std::unique_ptr<AnsiInterpreter> interpreter;
  static platform::TextScreen* boundTo = nullptr;
  platform::TextScreen& screen = platform::Console().Screen();
  if (!interpreter || boundTo != &screen) {
    interpreter = std::make_unique<AnsiInterpreter>(screen);
    boundTo = &screen;
  }
  return *interpreter;
}

}  // namespace

void LocalPutText(std::string_view text) {
  AnsiInterpreter& interpreter = LocalInterpreter();
  for (char c : text) interpreter.Put(c);
  // Tunes are not sounded here: the terminal has no speaker to play them on.
  (void)interpreter.TakeTones();
}

std::string LocalPutTextPlacingWraps(std::string_view text) {
  AnsiInterpreter& interpreter = LocalInterpreter();
  const platform::TextScreen& screen = platform::Console().Screen();
  std::string forCaller;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!interpreter.Put(text[i])) continue;
    forCaller.append(text.substr(from, i + 1 - from));
    // Read after Put, so this is the place past the wrap.
    forCaller += "\x1b[" + std::to_string(screen.CursorRow()) + ";" + std::to_string(screen.CursorColumn()) + "H";
    from = i + 1;
  }
  (void)interpreter.TakeTones();
  if (from == 0) return std::string(text);
  forCaller.append(text.substr(from));
  return forCaller;
}

void SetLocalPlaceKnown(bool known) { LocalInterpreter().SetPlaceKnown(known); }

void ResetLocalInterpreter() { LocalInterpreter().Reset(); }
