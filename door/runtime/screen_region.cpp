#include "door/runtime/screen_region.h"

#include <array>
#include <string>

#include "common/screen_save.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "platform/local_console.h"

namespace {

constexpr int kColumns = platform::TextScreen::kColumns;
constexpr int kRows = platform::TextScreen::kRows;

// Copies of local cells, one table for the work-area helpers and one for chat.
using CellTable = std::array<std::array<platform::Cell, kColumns + 1>, kRows + 1>;
// Indexed by screen row and column, which start at 1; the extra row and column 0 stay unused. With
// two tables, a chat save does not overwrite the cells kept for the work area.
CellTable regionCells{};
CellTable chatCells{};

bool OnScreen(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

// All four edges are inclusive. Positions off the screen are skipped, which also keeps the indexes
// inside the table.
void CopyCells(CellTable& table, int left, int top, int right, int bottom) {
  const platform::TextScreen& screen = platform::Console().Screen();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (OnScreen(c, r)) table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = screen.At(c, r);
}

// Sends the saved cells row by row, changing colour only where it changes.  A
// foreground sequence of the dark colours resets the background too, so the
// background is sent again after one.
void SendCells(const CellTable& table, int left, int top, int right, int bottom, bool foregroundAlways) {
  int lastForeground = 0, lastBackground = 0;
  for (int r = top; r <= bottom; ++r) {
    if (r < 1 || r > kRows) continue;
    DoorGotoXY(left, r);
    std::string out;
    for (int c = left; c <= right; ++c) {
      if (!OnScreen(c, r)) continue;
      const platform::Cell cell = table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      // An attribute of 31 gives foreground 15 and background 1.
      const int foreground = cell.attr % 16, background = cell.attr / 16;
      bool sendBackground = background != lastBackground;
      if (foreground != lastForeground) {
        // With foregroundAlways, as the chat redraw passes it, foreground sequences go out even
        // without ANSI; backgrounds still need ANSI.
        if (gSession.ansi || foregroundAlways) out += ForegroundSequence(foreground);
        // Going from attribute 30 to 23 keeps background 1, but the sequence for foreground 7
        // resets it, so it must be sent again. A background of 0 needs no repeat, as the reset
        // leaves just that.
        if (foreground < 8 && background != 0) sendBackground = true;
        lastForeground = foreground;
      }
      if (sendBackground && gSession.ansi) out += BackgroundSequence(background);
      lastBackground = background;
      out += static_cast<char>(cell.ch);
    }
    DoorWrite(out);
  }
}

}  // namespace

void SaveRegion(int column, int row, int width, int height) {
  HideCursor();
  // The far edges are column + width and row + height themselves: column 10 with width 5 copies
  // columns 10 to 15, six in all. RedrawRegion counts the same way, so the same arguments fit
  // both.
  CopyCells(regionCells, column, row, column + width, row + height);
  ShowCursor();
}

void RedrawRegion(int column, int row, int width, int height) {
  SendCells(regionCells, column, row, column + width, row + height, false);
}

void BlankRegion(int column, int row, int width, int height) {
  HideCursor();
  for (int r = row; r <= row + height; ++r) {
    DoorGotoXY(column, r);
    DoorWrite(std::string(static_cast<std::size_t>(width >= 0 ? width + 1 : 0), ' '));
  }
  ShowCursor();
}

void SaveChatRegion(int column, int row, int width, int height) {
  // Here width and height are exact counts, unlike in SaveRegion: column 10 with width 5 copies
  // columns 10 to 14. RedrawChatRegion uses the same edges.
  CopyCells(chatCells, column, row, column + width - 1, row + height - 1);
}

void RedrawChatRegion(int column, int row, int width, int height) {
  SendCells(chatCells, column, row, column + width - 1, row + height - 1, true);
}
