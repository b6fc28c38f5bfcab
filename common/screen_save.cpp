/*
 * Keeps saved states of the console screen on a stack, which SaveScreen pushes and RestoreScreen
 * pops. Restoring and changing the cursor's visibility end with a Refresh; saving needs none.
 */
#include "common/screen_save.h"

#include <vector>

#include "platform/local_console.h"

namespace {

std::vector<platform::TextScreen::State>& Saved() {
  static std::vector<platform::TextScreen::State> saved;
  return saved;
}

}  // namespace

void SaveScreen() { Saved().push_back(platform::Console().Screen().Save()); }

void RestoreScreen() {
  auto& saved = Saved();
  if (saved.empty()) return;
  platform::TextScreen& screen = platform::Console().Screen();
  // This has to be a copy, because pop_back destroys the element that back() refers to.
  const platform::TextScreen::State state = saved.back();
  saved.pop_back();
  screen.Restore(state);
  // The window becomes the whole screen; cursor and colour as they were.
  const int column = screen.CursorColumn(), row = screen.CursorRow();
  screen.SetWindow(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
  screen.GotoXY(column, row);
  platform::Console().Refresh();
}

void HideCursor() {
  platform::Console().Screen().SetCursorVisible(false);
  platform::Console().Refresh();
}

void ShowCursor() {
  platform::Console().Screen().SetCursorVisible(true);
  platform::Console().Refresh();
}
