#pragma once
// A terminal screen kept by libvterm, independent of the door's own ANSI
// interpreter.  Four flavours:
//  - the caller's ANSI-BBS terminal (SyncTERM, NetRunner, a DOS client on
//    ANSI.SYS): bytes are CP437, ESC[2J and a form feed clear the screen AND
//    home the cursor, ESC[s and ESC[u save and restore the cursor, and ANSI
//    music (ESC[M ... Ctrl-N) is taken off the stream as a tune;
//  - the same ANSI-BBS terminal set to UTF-8 (a BBS client in its UTF-8
//    mode): bytes are UTF-8, the rest as above;
//  - a VT100-type caller (xterm, PuTTY, tmux, an SSH or telnet client in a
//    terminal window): bytes are UTF-8, ESC[2J clears without moving the
//    cursor, a form feed is a line feed, ESC[M deletes a line (no music),
//    ESC[s and ESC[u save and restore the cursor as xterm does; usually wider
//    than 80 columns, so nothing wraps at column 80;
//  - the local console: UTF-8 as ncurses writes it, xterm behaviour.
// All of them share libvterm's handling of the last column: a character
// written there leaves the cursor on it, and the next printable character
// wraps first (a CR, LF or cursor move in between cancels the wrap).
// Rows and columns count from 1, as the door's screens do (row 1 is the top).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace harness {

enum class ScreenInput { kCp437AnsiBbs, kUtf8AnsiBbs, kUtf8Vt100, kUtf8Xterm };

// A terminal model and its size, for a second screen fed the same bytes.
struct ScreenModel {
  ScreenInput input = ScreenInput::kUtf8Vt100;
  int rows = 25;
  int cols = 100;
  // Bytes the terminal showed before the program started (what the BBS left
  // there, the cursor somewhere below); they count as received.
  std::string shownBefore;
};

// Keys as the terminal sends them (in its current keypad mode).
enum class Key {
  kEnter,
  kTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

struct Cell {
  std::string text;        // the character as UTF-8 ("" for an empty cell, shown as a blank)
  char32_t codePoint = 0;  // 0 for an empty cell
  // PC colours: foreground 0..15 (bright when bold), background 0..7 (or 8..15
  // when the terminal was given a bright background).  Default colours count as 7 on 0.
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

class TermScreen {
 public:
  explicit TermScreen(ScreenInput input, int rows = 25, int cols = 80);
  explicit TermScreen(const ScreenModel& model);
  ~TermScreen();
  TermScreen(const TermScreen&) = delete;
  TermScreen& operator=(const TermScreen&) = delete;

  // Bytes as the program sent them.
  void Feed(std::string_view bytes);

  // A window made larger or smaller, as a terminal emulator does it.
  void Resize(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The row's text as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  // Columns first..last of a row as UTF-8, blanks kept.
  std::string RowSpan(int row, int firstCol, int lastCol) const;
  Cell CellAt(int col, int row) const;
  // Every row, joined with "\n", trailing blanks removed.
  std::string Text() const;
  bool Contains(std::string_view utf8) const;
  // The cursor (1-based).
  int CursorRow() const;
  int CursorCol() const;
  // A framed picture of the screen with the cursor, for failure messages.
  std::string Dump() const;

  // The bytes a terminal sends for a key, in the keypad mode the program chose.
  std::string KeyBytes(Key key, unsigned modifiers = kNoModifier);

  // ANSI music sequences seen so far (the text between "ESC[M" and Ctrl-N).
  const std::vector<std::string>& Tunes() const { return tunes_; }
  // Number of bell characters (7) received.
  int Bells() const { return bells_; }
  // Every byte received, unconverted (for checks on the raw stream).
  const std::string& Received() const { return received_; }

 private:
  void FeedTerminal(std::string_view bytes);
  void FeedCaller(std::string_view bytes);
  // Text between the ANSI-BBS sequences, in the screen's character set, to libvterm.
  void FeedText(const std::string& text);
  static int OnBell(void* user);

  ScreenInput input_;
  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string pending_;  // an escape sequence cut between two Feed calls
  bool inTune_ = false;
  std::string tune_;
  std::vector<std::string> tunes_;
  int bells_ = 0;
  int savedRow_ = 1;  // ESC[s
  int savedCol_ = 1;
  std::string received_;
};

// The cells of rows 1..rows, columns 1..cols that differ between two screens
// (character, colours, bold, blink, reverse), one line each, at most `limit`
// of them; empty when the regions agree.
std::string DifferentCells(const TermScreen& a, const TermScreen& b, int rows = 25, int cols = 80,
                           int limit = 20);

}  // namespace harness
