/*
 * Models a PC text screen in memory: characters, attributes, a window, a cursor and the current
 * attribute, all held in s_. Write interprets control characters and stores the rest at the
 * cursor, wrapping and scrolling inside the window. Cursor and window are kept in absolute,
 * 1-based screen coordinates; only GotoXY takes window-relative ones. At, Put and RowText address
 * the whole screen and ignore the window.
 */
#include "platform/text_screen.h"

namespace platform {

void TextScreen::Reset() {
  for (auto& row : s_.chars) row.fill(' ');
  for (auto& row : s_.attrs) row.fill(7);
  s_.left = 1, s_.top = 1, s_.right = kColumns, s_.bottom = kRows;
  s_.column = 1, s_.row = 1;
  s_.attr = 7;
  s_.cursorVisible = true;
  s_.cursorLarge = false;
}

void TextScreen::SetWindow(int left, int top, int right, int bottom) {
  // An impossible window is ignored as a whole, leaving the old window and cursor in place.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) return;
  s_.left = left, s_.top = top, s_.right = right, s_.bottom = bottom;
  s_.column = s_.left, s_.row = s_.top;
}

void TextScreen::GotoXY(int x, int y) {
  // In a window whose left edge is 10, x = 1 is screen column 10. Targets outside the window leave
  // the cursor where it was.
  const int column = s_.left + x - 1;
  const int row = s_.top + y - 1;
  if (x < 1 || y < 1 || column > s_.right || row > s_.bottom) return;
  s_.column = column, s_.row = row;
}

void TextScreen::SetCursorLarge(bool large) {
  s_.cursorLarge = large;
}

void TextScreen::SetCursorVisible(bool visible) {
  s_.cursorVisible = visible;
}

void TextScreen::SetForeground(int colour) {
  // Colours above 15 ask for blinking: 20 (0x14) becomes 0x84, colour 4 with the blink bit. A
  // colour up to 15 clears that bit, and the background bits are kept either way.
  if (colour > 15) colour = (colour & 0x0F) | 0x80;
  s_.attr = static_cast<std::uint8_t>((s_.attr & 0x70) | (colour & 0x8F));
}

void TextScreen::SetBackground(int colour) {
  s_.attr = static_cast<std::uint8_t>((s_.attr & 0x8F) | ((colour & 0x07) << 4));
}

void TextScreen::BlankRow(int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) {
    s_.chars[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)] = ' ';
    s_.attrs[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)] = s_.attr;
  }
}

void TextScreen::ClearWindow() {
  for (int r = s_.top; r <= s_.bottom; ++r) BlankRow(r, s_.left, s_.right);
  s_.column = s_.left, s_.row = s_.top;
}

void TextScreen::ClearToEndOfLine() {
  BlankRow(s_.row, s_.column, s_.right);
}

void TextScreen::InsertLine() {
  // Runs from the bottom up so that each row is copied before it is overwritten; DeleteLine runs
  // the other way for the same reason.
  for (int r = s_.bottom; r > s_.row; --r)
    for (int c = s_.left; c <= s_.right; ++c) {
      const auto ri = static_cast<std::size_t>(r - 1), ci = static_cast<std::size_t>(c - 1);
      s_.chars[ri][ci] = s_.chars[ri - 1][ci];
      s_.attrs[ri][ci] = s_.attrs[ri - 1][ci];
    }
  BlankRow(s_.row, s_.left, s_.right);
}

void TextScreen::DeleteLine() {
  for (int r = s_.row; r < s_.bottom; ++r)
    for (int c = s_.left; c <= s_.right; ++c) {
      const auto ri = static_cast<std::size_t>(r - 1), ci = static_cast<std::size_t>(c - 1);
      s_.chars[ri][ci] = s_.chars[ri + 1][ci];
      s_.attrs[ri][ci] = s_.attrs[ri + 1][ci];
    }
  BlankRow(s_.bottom, s_.left, s_.right);
}

// Borrows DeleteLine by moving the cursor row to the window's top for the call. The freed bottom
// row takes the current attribute.
void TextScreen::Scroll() {
  const int row = s_.row;
  s_.row = s_.top;
  DeleteLine();
  s_.row = row;
}

void TextScreen::Write(char c) {
  switch (c) {
    case 7:
      // Bells are only counted; neither the cursor nor a cell changes.
      ++bells_;
      return;
    case 8:
      if (s_.column > s_.left) --s_.column;
      break;
    case 10:
      if (s_.row < s_.bottom) ++s_.row;
      else Scroll();
      break;
    case 13:
      s_.column = s_.left;
      break;
    default:
      s_.chars[static_cast<std::size_t>(s_.row - 1)][static_cast<std::size_t>(s_.column - 1)] = c;
      s_.attrs[static_cast<std::size_t>(s_.row - 1)][static_cast<std::size_t>(s_.column - 1)] = s_.attr;
      // The wrap happens at once, not with the next character, so writing into the window's bottom
      // right cell scrolls it.
      if (s_.column < s_.right) {
        ++s_.column;
      } else {
        s_.column = s_.left;
        if (s_.row < s_.bottom) ++s_.row;
        else Scroll();
      }
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) Write(c);
}

Cell TextScreen::At(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return Cell{};
  const auto ri = static_cast<std::size_t>(row - 1), ci = static_cast<std::size_t>(column - 1);
  return Cell{static_cast<std::uint8_t>(s_.chars[ri][ci]), s_.attrs[ri][ci]};
}

void TextScreen::Put(int column, int row, Cell cell) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  const auto ri = static_cast<std::size_t>(row - 1), ci = static_cast<std::size_t>(column - 1);
  s_.chars[ri][ci] = static_cast<char>(cell.ch);
  s_.attrs[ri][ci] = cell.attr;
}

std::string_view TextScreen::RowText(int row) const {
  if (row < 1 || row > kRows) return {};
  const auto& r = s_.chars[static_cast<std::size_t>(row - 1)];
  // A view into the screen's own storage, always the full width with trailing blanks, and later
  // writes show through it.
  return std::string_view(r.data(), r.size());
}

}  // namespace platform
