/*
 * Draws the panel on the right of the screen: clearing, a title bar on row 6 and word-wrapped text
 * from row 8. The wrapping relies on the local cursor column and on a line counter shared with the
 * colour-code helpers.
 */
#include "door/runtime/work_area.h"

#include <string>

#include "common/text.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "platform/local_console.h"

void ClearWorkArea() {
  SetBackground(0);
  for (int row = 6; row <= 12; ++row) {
    DoorGotoXY(39, row);
    // 41 blanks cover columns 39 to 79, leaving column 80 untouched.
    DoorWrite(std::string(41, ' '));
  }
}

void ShowWorkTitle(std::string_view title) {
  SetForeground(gSession.colourN);
  SetBackground(ColourCycle(gSession.colourB));
  DoorGotoXY(40, 6);
  DoorWrite(" " + PadRight(title, 38));
  SetBackground(0);
}

void ShowWorkText(std::string_view text) {
  SetWorkAreaLineCounter(0);
  SetForeground(gSession.colourN);
  DoorGotoXY(40, 8);
  std::string rest(text);
  while (!rest.empty()) {
    const int counterBefore = WorkAreaLineCounter();
    const std::size_t blank = rest.find(' ');
    const std::size_t length = blank == std::string::npos ? rest.size() : blank + 1;
    const std::string word = rest.substr(0, length);
    rest.erase(0, length);
    const int width = static_cast<int>(StripColourCodes(word).size());
    // Width leaves out colour codes but counts the trailing blank: 10 fits from column 70 and
    // wraps from 71.
    if (width + platform::Console().Screen().CursorColumn() > 80) {
      SetWorkAreaLineCounter(counterBefore + 1);
      DoorGotoXY(40, 8 + WorkAreaLineCounter());
      DoorWrite(ExpandColourCodes(word));
    } else {
      const std::string expanded = ExpandColourCodes(word);
      // Compared only after the expansion, so that a counter it has moved places the word on the
      // new row.
      if (WorkAreaLineCounter() != counterBefore) DoorGotoXY(40, 8 + WorkAreaLineCounter());
      DoorWrite(expanded);
    }
  }
}
