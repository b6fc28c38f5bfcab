#pragma once
// The PC text screen as a model: 80 x 25 cells of character (CP437) and
// attribute (foreground 0..15 in the low nibble, background 0..7 in bits 4..6,
// blink in bit 7).  Output goes through a window as on the PC console: the
// cursor is relative to the window, text wraps at its right edge and scrolls
// it at the bottom.  Used by the door's local screen and the datafile manager.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen() { Reset(); }
  // Whole-screen window, attribute 7, blanks, cursor home and visible.
  void Reset();

  // Absolute corners, 1-based, inclusive; ignored when they do not fit.  The
  // cursor goes to the window's top left.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return s_.left; }
  int WindowTop() const { return s_.top; }
  int WindowRight() const { return s_.right; }
  int WindowBottom() const { return s_.bottom; }

  // Cursor relative to the window (1-based); a position outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return s_.column - s_.left + 1; }
  int WhereY() const { return s_.row - s_.top + 1; }
  // Absolute cursor position.
  int CursorColumn() const { return s_.column; }
  int CursorRow() const { return s_.row; }
  bool CursorVisible() const { return s_.cursorVisible; }
  void SetCursorVisible(bool visible);
  // The PC's tall cursor (the overwrite state of an editor); shown where the
  // terminal has a more visible cursor.
  bool CursorLarge() const { return s_.cursorLarge; }
  void SetCursorLarge(bool large);

  std::uint8_t Attribute() const { return s_.attr; }
  void SetAttribute(std::uint8_t attr) { s_.attr = attr; }
  // As the PC console's text colour: 0..15, 16 or more adds blink.
  void SetForeground(int colour);
  void SetBackground(int colour);  // 0..7

  // Within the window, in the current attribute.
  void ClearWindow();  // cursor to the window's top left
  void ClearToEndOfLine();
  void InsertLine();   // at the cursor row; the window's bottom row is lost
  void DeleteLine();   // at the cursor row; a blank row enters at the bottom

  // Writes at the cursor: CR, LF, BS and BEL act as on the PC console (BEL
  // only counts a bell); other bytes are put in the current attribute.
  void Write(char c);
  void Write(std::string_view text);
  int Bells() const { return bells_; }

  // Absolute cells, 1-based; outside the screen reads a blank and writes nothing.
  Cell At(int column, int row) const;
  void Put(int column, int row, Cell cell);
  // The characters of one row (80 bytes), for tests and plain-text output.
  std::string_view RowText(int row) const;

  // Everything, for saving and restoring the whole screen.
  struct State {
    std::array<std::array<char, kColumns>, kRows> chars{};
    std::array<std::array<std::uint8_t, kColumns>, kRows> attrs{};
    int left = 1, top = 1, right = kColumns, bottom = kRows;
    int column = 1, row = 1;
    std::uint8_t attr = 7;
    bool cursorVisible = true;
    bool cursorLarge = false;
  };
  State Save() const { return s_; }
  void Restore(const State& state) { s_ = state; }

 private:
  void Scroll();
  void BlankRow(int row, int fromColumn, int toColumn);

  State s_;
  int bells_ = 0;
};

}  // namespace platform
