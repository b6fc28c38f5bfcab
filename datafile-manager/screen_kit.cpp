/*
 * Draws by putting single cells at absolute places on the console's one screen, so that the
 * current window does not matter; texts, runs, boxes and the help line all come down to PutText.
 * Key reading brings the screen up to date first, so callers may draw freely and need no refresh
 * before they wait for a key. The insert state is one flag shared by the whole program.
 */
#include "datafile-manager/screen_kit.h"

#include "common/cp437.h"
#include "platform/local_console.h"
#include "platform/program_end.h"

namespace dfm {

platform::TextScreen& Screen() { return platform::Console().Screen(); }

void PutText(int column, int row, std::string_view text, std::uint8_t attr) {
  platform::TextScreen& s = Screen();
  for (char c : text) {
    if (column > platform::TextScreen::kColumns) break;
    s.Put(column++, row, platform::Cell{static_cast<std::uint8_t>(c), attr});
  }
}

void PutRepeat(int column, int row, int count, char c, std::uint8_t attr) {
  if (count > 0) PutText(column, row, std::string(static_cast<std::size_t>(count), c), attr);
}

void PlaceCursor(int column, int row) {
  platform::TextScreen& s = Screen();
  // GotoXY counts from the window's corner: with the window's top at row 4, screen row 10 becomes
  // row 7.
  s.GotoXY(column - s.WindowLeft() + 1, row - s.WindowTop() + 1);
}

void WriteKeyHelp(std::string_view text) {
  std::uint8_t attr = kAttrSelected;
  int column = 1;
  for (char c : text) {
    if (c == '^') {
      attr = attr == kAttrSelected ? kAttrKeyName : kAttrSelected;
      // Skips the column step too, so a "^" takes no room on the row.
      continue;
    }
    PutText(column++, 25, std::string_view(&c, 1), attr);
  }
}

void DrawBox(int column, int row, int width, int height) {
  const int inner = width - 2;
  PutText(column, row, std::string(1, cp437::kTopLeft), kAttrFrame);
  PutRepeat(column + 1, row, inner, cp437::kHLine, kAttrFrame);
  PutText(column + width - 1, row, std::string(1, cp437::kTopRight), kAttrFrame);
  for (int r = row + 1; r < row + height - 1; ++r) {
    PutText(column, r, std::string(1, cp437::kVLine), kAttrFrame);
    PutRepeat(column + 1, r, inner, ' ', kAttrFrame);
    PutText(column + width - 1, r, std::string(1, cp437::kVLine), kAttrFrame);
  }
  const int bottom = row + height - 1;
  PutText(column, bottom, std::string(1, cp437::kBottomLeft), kAttrFrame);
  PutRepeat(column + 1, bottom, inner, cp437::kHLine, kAttrFrame);
  PutText(column + width - 1, bottom, std::string(1, cp437::kBottomRight), kAttrFrame);
}

namespace {

// The character already at a place, written again in the shadow's attribute.
void Shadow(int column, int row, int count) {
  platform::TextScreen& s = Screen();
  for (int c = column; c < column + count; ++c) {
    platform::Cell cell = s.At(c, row);
    cell.attr = kAttrShadow;
    s.Put(c, row, cell);
  }
}

}  // namespace

void DrawFormBox(int innerWidth, int innerRows) {
  constexpr int kLeft = 13, kTop = 10;
  DrawBox(kLeft, kTop, innerWidth + 2, innerRows + 2);
  // For 53 by 8 inside, the frame covers columns 13 to 67 and rows 10 to 19. The side shadow takes
  // columns 68 and 69 in rows 11 to 19, the lower one columns 15 to 69 in row 20, so the two meet
  // at the corner.
  const int right = kLeft + innerWidth + 2;  // first column after the frame
  for (int r = kTop + 1; r <= kTop + innerRows + 1; ++r) Shadow(right, r, 2);
  Shadow(kLeft + 2, kTop + innerRows + 2, innerWidth + 2);
}

Key ReadKey() {
  platform::LocalConsole& console = platform::Console();
  console.Refresh();
  const int code = console.ReadKey();
  // A code of 0 announces an extended key, whose scan code comes with a second read.
  if (code != 0) return CharKey(static_cast<std::uint8_t>(code));
  const int scan = console.ReadKey();
  // No key has scan code 0: the terminal is gone, and nobody is left to answer.
  if (scan == 0) platform::EndProgram(0);
  return ScanKey(static_cast<std::uint8_t>(scan));
}

void HideTheCursor() { Screen().SetCursorVisible(false); }
void ShowTheCursor() {
  Screen().SetCursorVisible(true);
  Screen().SetCursorLarge(false);
}

void FileError(const std::string& path, int errnoValue) {
  platform::Console().Shutdown();
  platform::RunTimeError(path, errnoValue);
}

// Returned by reference, so that a field that switches it on Ins switches it for the fields
// visited later as well.
bool& InsertOn() {
  static bool insertOn = true;
  return insertOn;
}

// ShowTheCursor makes the cursor small again, so this has to be called after it for the overwrite
// shape to be seen.
void ShowInsertState() { Screen().SetCursorLarge(!InsertOn()); }

}  // namespace dfm
