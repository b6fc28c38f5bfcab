#include "door/runtime/work_area.h"

#include <string>

#include "common/text.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "platform/local_console.h"

namespace {

// A row holds 40 characters; "[" before the name and "] " after it.
constexpr std::size_t kNameWidth = 40 - 3;

bool CarriesRowBreak(std::string_view word) {
  for (std::size_t i = 0; i + 1 < word.size(); ++i) {
    if (word[i] != '`') continue;
    if (word[i + 1] == '|') return true;
    ++i;  // a code's letter is no text of its own
  }
  return false;
}

}  // namespace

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
    // A word that carries a row break goes to the next row anyway: breaking
    // before it as well would leave an empty row.
    const bool breaksRow = CarriesRowBreak(word);
    if (!breaksRow && width + platform::Console().Screen().CursorColumn() > 80) {
      SetWorkAreaLineCounter(counterBefore + 1);
      DoorGotoXY(40, 8 + WorkAreaLineCounter());
      DoorWrite(ExpandColourCodes(word));
    } else {
      const std::string expanded = ExpandColourCodes(word);
      if (WorkAreaLineCounter() != counterBefore) DoorGotoXY(40, 8 + WorkAreaLineCounter());
      DoorWrite(expanded);
    }
  }
}

std::string WorkAreaName(std::string_view name) { return CutText(name, kNameWidth); }
